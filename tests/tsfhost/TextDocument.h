// The in-memory text behind a fake context: the text, the selection and every
// live range's anchors, moved with their gravity on each change, and a record
// of what changed since the last notification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::tsfhost {

// Two anchors into the text. A forward anchor sitting where text is inserted
// ends up after the insertion, a backward one before it.
struct Span {
  long start = 0;
  long end = 0;
  bool startForward = false;
  bool endForward = true;
};

struct ChangeRecord {
  bool textChanged = false;
  long changedStart = 0;  // the changed text, in the text as it is now
  long changedEnd = 0;
  bool selectionChanged = false;
};

class TextDocument {
 public:
  TextDocument();
  TextDocument(const TextDocument&) = delete;
  TextDocument& operator=(const TextDocument&) = delete;

  const std::u16string& text() const { return text_; }
  long length() const { return static_cast<long>(text_.size()); }

  // Live spans follow every change until they are detached.
  void Attach(Span* span);
  void Detach(Span* span);

  // Replaces [start, end) (clamped to the text) and moves every anchor.
  void Replace(long start, long end, std::u16string_view with);

  const Span& selection() const { return selection_; }
  void SetSelection(long start, long end);
  long caret() const { return selection_.end; }

  // Starts over with new content, the caret at its end, nothing recorded.
  void Reset(std::u16string_view text);

  ChangeRecord TakeChanges();
  bool HasChanges() const { return changes_.textChanged || changes_.selectionChanged; }

  long Clamp(long position) const;

 private:
  static long MovePosition(long p, bool forward, long start, long end, long inserted);

  std::u16string text_;
  Span selection_;
  std::vector<Span*> spans_;
  ChangeRecord changes_;
};

}  // namespace tesselin::tsfhost
