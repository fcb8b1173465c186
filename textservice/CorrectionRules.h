// Small decisions of the correction flow that need no document: whether a key
// replaces the word, and whether a word grew faster than it was typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textservice/KeyRules.h"

namespace tesselin {

// More letters were typed in a row than the word before the caret holds:
// the document has not caught up with the keys yet.
bool TextBehindKeys(int lettersTyped, size_t wordLength);

struct KeyReplacementQuery {
  KeyAction action = KeyAction::Space;
  char16_t mark = u' ';
  int lettersTyped = 0;
  std::u16string_view word;
  bool hasWordRange = false;
  bool replace = false;
  bool isCompletion = false;
  std::u16string_view choice;  // alternative for a Ctrl tap, else the suggestion
};

// Whether a word-ending key replaces the word at the caret by the choice.
bool KeyReplacesWord(const KeyReplacementQuery& query);

// The word at the caret at the previous refresh, to see text that was not typed.
struct SeenWord {
  std::u16string word;
  bool valid = false;
};

// One refresh: true when the word grew by more characters than the keys that
// typed word characters account for. Updates the run of typed word characters
// and the seen word.
bool GrewFasterThanTyped(SeenWord& seen, int32_t& keyCharRun, std::u16string_view word,
                         bool isActiveKeptWord);

}  // namespace tesselin
