// Text as it would stand after the user typed it character by character with
// autocorrect on: each space or word-ending mark that ends a word may replace
// the word before it, in the language the chooser picks for that word.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Decision.h"
#include "engine/LanguageChooser.h"
#include "tools/tesselin/Engines.h"

namespace tesselin {

// The text service reads at most this many characters before the caret.
inline constexpr size_t kContextLength = 64;

// The caret context: the last kContextLength characters of `text`, and
// whether they reach the start of the document.
struct TypingContext {
  std::u16string_view text;
  bool reachesDocumentStart = false;
};
TypingContext ContextBefore(std::u16string_view textBeforeCaret);

// The marks that end a word and may apply a correction, in key-mapping order.
bool IsWordEndingMark(char16_t ch);

struct Correction {
  std::u16string typed;
  std::u16string replacement;
  Language language = Language::English;
};

class Autocorrector {
 public:
  Autocorrector(const Engines& engines, Language selected);

  // Types one character at the end of the text.
  void Type(char16_t ch);
  void TypeAll(std::u16string_view text);

  const std::u16string& Text() const { return text_; }
  const RecentWords& Recent() const { return recent_; }
  // Called with every replacement made.
  void OnCorrection(std::function<void(const Correction&)> callback) { onCorrection_ = std::move(callback); }

 private:
  // Space and word-ending marks: the correction of the word before the caret.
  void EndWord(char16_t key, bool isSpace);
  // Records the word ending the text as a finished word, when there is one.
  void RecordFinishedWord();

  const Engines& engines_;
  Language selected_;
  std::u16string text_;
  RecentWords recent_;
  std::function<void(const Correction&)> onCorrection_;
};

}  // namespace tesselin
