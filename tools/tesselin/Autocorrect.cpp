/*
 * Types text one character at a time into a buffer and corrects words as they are finished. A
 * space or a word-ending mark makes EndWord ask the language decision about the text so far and
 * perhaps replace its last word; other non-word characters only finish the word. Each finished
 * word, as corrected, goes into the recent words that later decisions are given, so the outcome
 * depends on the order of typing.
 */
#include "tools/tesselin/Autocorrect.h"

#include "common/CharClass.h"
#include "engine/LanguageDecision.h"

namespace tesselin {

namespace {


bool IsWordCharacter(char16_t ch) { return IsAlphanumeric(ch) || IsApostrophe(ch); }

}  // namespace

// Text of exactly kContextLength characters does not count as reaching the document start, since
// more could stand before it.
TypingContext ContextBefore(std::u16string_view textBeforeCaret) {
  TypingContext context;
  context.reachesDocumentStart = textBeforeCaret.size() < kContextLength;
  context.text = context.reachesDocumentStart ? textBeforeCaret
                                              : textBeforeCaret.substr(textBeforeCaret.size() - kContextLength);
  return context;
}

bool IsWordEndingMark(char16_t ch) {
  switch (ch) {
    case u',': case u'!': case u'?': case u';': case u':': case u'.': case u')':
    case u'"': case u'\u201C': case u'\u201D': case u'\u00AB': case u'\u00BB':
      return true;
    default:
      return false;
  }
}

Autocorrector::Autocorrector(const Engines& engines, Language selected)
    : engines_(engines), selected_(selected) {}

// A last word with no character after it stays as typed and is not recorded.
void Autocorrector::TypeAll(std::u16string_view text) {
  for (char16_t ch : text) Type(ch);
}

void Autocorrector::Type(char16_t ch) {
  if (ch == u' ') {
    EndWord(ch, true);
  } else if (IsWordEndingMark(ch)) {
    EndWord(ch, false);
  } else if (!IsWordCharacter(ch)) {
    // Enter and every other character end a word without correcting it.
    RecordFinishedWord();
  }
  // Added only after the word has been dealt with, so the decision sees text that ends in the word
  // itself.
  text_.push_back(ch);
}

void Autocorrector::EndWord(char16_t key, bool isSpace) {
  const TypingContext context = ContextBefore(text_);
  const auto [language, decision] = DecideInChosenLanguage(
      {engines_.Chooser(), engines_.For(Language::English), engines_.For(Language::German)}, context.text,
      context.reachesDocumentStart, selected_ == Language::German, recent_, /*includeCurrent=*/true);
  // A completion is not applied on a full stop or colon, though a space or comma applies it; other
  // replacements go through on any of these keys.
  const bool applies =
      !decision.word.empty() && !decision.suggestion.empty() && decision.suggestion != decision.word &&
      decision.replace && (isSpace || !decision.isCompletion || (key != u'.' && key != u':'));
  if (!applies) {
    RecordFinishedWord();
    return;
  }
  // Relies on the decided word being the very end of the buffer.
  text_.resize(text_.size() - decision.word.size());
  text_ += decision.suggestion;
  RecordRecentWord(recent_, decision.suggestion);
  if (onCorrection_) onCorrection_({decision.word, decision.suggestion, language});
}

// After a second space in a row there is no word to find, so nothing is recorded twice.
void Autocorrector::RecordFinishedWord() {
  size_t start = text_.size();
  while (start > 0 && IsWordCharacter(text_[start - 1])) --start;
  if (start < text_.size()) RecordRecentWord(recent_, std::u16string_view(text_).substr(start));
}

}  // namespace tesselin
