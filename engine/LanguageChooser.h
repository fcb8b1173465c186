// Chooses English or German for the text before the caret from how much more
// likely its last words are in one language than the other. Only the word being
// typed and words the user has just finished count as evidence.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "common/Language.h"

namespace tesselin {

class Lexicon;

// The words the user has finished, oldest first, at most kMaxRecentWords.
using RecentWords = std::deque<std::u16string>;
inline constexpr size_t kMaxRecentWords = 32;

// Appends `text` trimmed of non-alphanumeric characters at both ends, lower-cased,
// with curly apostrophes made straight; drops the oldest word beyond the limit.
// A text without any alphanumeric character records nothing.
void RecordRecentWord(RecentWords& recent, std::u16string_view text);

class LanguageChooser {
 public:
  // The two main lexicons; not owned, they must outlive the chooser. Either may
  // be null, which reads as an empty list.
  LanguageChooser(const Lexicon* english, const Lexicon* german);

  // Weighted evidence of the last words: positive means German. Also counts the
  // words strong enough for either language.
  float LanguageScore(std::u16string_view context, const RecentWords& recent, bool includeCurrent,
                      int32_t& englishStrong, int32_t& germanStrong) const;

  // The selected language unless the evidence clearly favours the other one.
  Language ChooseLanguage(std::u16string_view context, bool selectedIsGerman,
                          const RecentWords& recent, bool includeCurrent) const;

 private:
  // Evidence of one lower-cased word, limited to +-clamp_.
  double WordEvidence(std::u16string_view word) const;

  int32_t maxWords_ = 8;
  float sentenceWeight_ = 0.5f;
  float clamp_ = 3.0f;
  float bias_ = 1.0f;
  int32_t minStrongWords_ = 3;
  float strongThreshold_ = 1.0f;
  const Lexicon* english_;
  const Lexicon* german_;
};

}  // namespace tesselin
