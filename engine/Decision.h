// What the engine answers for the word before the caret.
#pragma once

#include <cstddef>
#include <string>

namespace tesselin {

struct Decision {
  // Index in the context where the word begins.
  size_t start = 0;
  // The word exactly as the context holds it; empty: nothing to decide.
  std::u16string word;
  // The primary replacement; may be empty.
  std::u16string suggestion;
  // True: replace the word by the suggestion when the word is ended.
  bool replace = false;
  // Second choice; may be empty.
  std::u16string alternative;
  // `replace` as it stood before the sentence-start capitalisation.
  bool replaceIgnoringSentenceStart = false;
  // The suggestion is longer than the word and begins with it (ignoring case).
  bool isCompletion = false;

  bool operator==(const Decision&) const = default;
};

}  // namespace tesselin
