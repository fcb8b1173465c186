// Whether the text service can correct: the dictionaries folder beside the
// registered DLL must hold both languages, as a dictionary image or as the
// main word list.
#pragma once

#include <string>

namespace tesselin {

enum class DictionaryState {
  NoRegisteredDll,  // nothing to check: the text service is not registered
  Complete,
  Missing,  // a language has neither a readable image nor a word list
};

// For the DLL at `dllPath` (empty: not registered).
DictionaryState CheckDictionariesBeside(const std::u16string& dllPath);

// For the DLL registered now.
DictionaryState CheckRegisteredDictionaries();

}  // namespace tesselin
