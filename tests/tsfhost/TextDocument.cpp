/*
 * Keeps text, selection and attached spans in step: Replace edits the text and moves each anchor
 * by the same rule. Changes add up in one record until TakeChanges hands it over and clears it.
 */
#include "tests/tsfhost/TextDocument.h"

#include <algorithm>

namespace tesselin::tsfhost {

TextDocument::TextDocument() {
  // An edit control's caret moves on past text inserted at it.
  selection_.startForward = true;
  selection_.endForward = true;
}

void TextDocument::Attach(Span* span) { spans_.push_back(span); }

void TextDocument::Detach(Span* span) { std::erase(spans_, span); }

long TextDocument::Clamp(long position) const { return std::clamp(position, 0L, length()); }

long TextDocument::MovePosition(long p, bool forward, long start, long end, long inserted) {
  if (p < start) return p;
  if (p > end) return p + inserted - (end - start);
  // The end of replaced text moves to the end of the new text whatever its gravity, so a range
  // over a word still covers its replacement.
  if (p == end && end > start) return start + inserted;
  // At the start of the replaced text, inside it, or at a pure insertion point.
  return forward ? start + inserted : start;
}

void TextDocument::Replace(long start, long end, std::u16string_view with) {
  start = Clamp(start);
  // A reversed range becomes empty at start instead of giving a negative length.
  end = std::max(start, Clamp(end));
  const long inserted = static_cast<long>(with.size());
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), with);

  auto move = [&](Span& s) {
    s.start = MovePosition(s.start, s.startForward, start, end, inserted);
    s.end = MovePosition(s.end, s.endForward, start, end, inserted);
    // An empty span with a forward start and a backward end would turn inside out: at 5, inserting
    // 3 gives 8 and 5, so the end becomes 8.
    if (s.end < s.start) s.end = s.start;
  };
  for (Span* s : spans_) move(*s);
  const Span before = selection_;
  move(selection_);
  if (selection_.start != before.start || selection_.end != before.end) changes_.selectionChanged = true;

  if (changes_.textChanged) {
    // The earlier region is first moved into the new text's positions, then widened. A change at
    // 0..1 followed by one at 6..11 gives 0..11.
    Span region{changes_.changedStart, changes_.changedEnd, false, true};
    move(region);
    changes_.changedStart = std::min(region.start, start);
    changes_.changedEnd = std::max(region.end, start + inserted);
  } else {
    changes_.textChanged = true;
    changes_.changedStart = start;
    changes_.changedEnd = start + inserted;
  }
}

void TextDocument::SetSelection(long start, long end) {
  start = Clamp(start);
  end = std::max(start, Clamp(end));
  if (start != selection_.start || end != selection_.end) changes_.selectionChanged = true;
  selection_.start = start;
  selection_.end = end;
}

void TextDocument::Reset(std::u16string_view text) {
  text_ = text;
  for (Span* s : spans_) s->start = s->end = 0;
  selection_.start = selection_.end = length();
  changes_ = {};
}

ChangeRecord TextDocument::TakeChanges() {
  ChangeRecord c = changes_;
  c.changedStart = Clamp(c.changedStart);
  c.changedEnd = std::max(c.changedStart, Clamp(c.changedEnd));
  changes_ = {};
  return c;
}

}  // namespace tesselin::tsfhost
