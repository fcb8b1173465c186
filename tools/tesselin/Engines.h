// Both correction engines of the text service, loaded the way it loads them:
// English, German, the German engine's English partner, the learned words.
#pragma once

#include <string>
#include <string_view>

#include "engine/CorrectionEngine.h"
#include "engine/LanguageChooser.h"

namespace tesselin {

class Engines {
 public:
  Engines();
  Engines(const Engines&) = delete;
  Engines& operator=(const Engines&) = delete;

  // Loads both languages from `folder` (with or without a trailing separator)
  // and gives the German engine its partner. False, with `error` set, when a
  // language's required files could not be read.
  bool Load(std::u16string_view folder, std::string& error);
  // Reads a learned-words file and installs the list into both engines.
  bool LoadLearnedWords(std::u16string_view path, std::string& error);

  const CorrectionEngine& For(Language language) const {
    return language == Language::German ? german_ : english_;
  }
  CorrectionEngine& English() { return english_; }
  CorrectionEngine& German() { return german_; }
  const LanguageChooser& Chooser() const { return chooser_; }

 private:
  CorrectionEngine english_;
  CorrectionEngine german_;
  LanguageChooser chooser_;
};

// The language tag of an engine ("en_US", "de_DE").
std::u16string_view LanguageTag(Language language);

}  // namespace tesselin
