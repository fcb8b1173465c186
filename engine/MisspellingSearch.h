// The search for words that are misspelt rather than mistyped: written the
// way they sound, with a letter doubled or dropped, a vowel confused (the
// -ence of -ance), a letter put a few places off or a part typed twice. It
// runs where the typo search has no answer, over the same lexicon, with
// costs of its own: sound-alike spellings of the language cost little,
// unrelated letters much.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Lexicon.h"

namespace tesselin {

enum class SpellingLanguage { English, German };

// The distance of a lower-cased typed word from a lexicon key by the
// misspelling costs of `language`; a value above `limit` when it exceeds it
// (the computation stops early then). Words longer than
// MisspellingSearch::kMaxLength are beyond every limit.
float MisspellingDistance(std::u16string_view typed, std::u16string_view key, SpellingLanguage language,
                          float limit);

// The found word and how clearly it won.
struct MisspellingAnswer {
  bool present = false;
  // The lexicon key (lower-cased) and its count.
  std::u16string key;
  uint32_t count = 0;
  float distance = 0.0f;
  // Rank: less distance and a commoner word score higher.
  double score = 0.0;
  // The best other word, when one scores within kLeastAppliedMargin of it.
  bool runnerUp = false;
  std::u16string runnerUpKey;
  double runnerUpScore = 0.0;
};

class MisspellingSearch {
 public:
  static constexpr size_t kMinLength = 4;
  static constexpr size_t kMaxLength = 31;

  // Searches `lexicon`, which it does not own.
  MisspellingSearch(const Lexicon& lexicon, SpellingLanguage language) : lexicon_(lexicon), language_(language) {}

  // The best and the runner-up word for a lower-cased word that the lexicon
  // lacks, through the lexicon's first-letter indexes.
  MisspellingAnswer Find(std::u16string_view low) const;
  // The same answer by looking at every entry of the lexicon in turn: the
  // definition that Find must meet, kept for the tests.
  MisspellingAnswer FindByScanningAll(std::u16string_view low) const;

  // Whether a key may be the answer at all for the typed word: its start
  // sounds like the typed start, its length is near, it shares most of the
  // typed word's sounds. Both forms of the search consider exactly these.
  bool Admits(std::u16string_view low, std::u16string_view key, uint32_t keyMask) const;
  // The most distance an answer may have.
  static float Limit(size_t typedLength, size_t keyLength);
  // The rank of a key at `distance` with `count`.
  static double Score(float distance, uint32_t count);

  // The typed word prepared once for all the distances of one search, and
  // the distance from it (MisspellingDistance).
  struct Typed;
  static float Distance(const Typed& typed, std::u16string_view key, float limit);

 private:
  struct Best;
  class KeyWalk;
  // A word of a length the search handles, not listed, of the alphabet's letters.
  bool Searchable(std::u16string_view low) const;
  // Scores a key unless `bound`, a least distance, already rules it out;
  // through `walk` when there is one.
  void Consider(const Typed& typed, KeyWalk* walk, std::u16string_view key, uint32_t count, float bound,
                Best& best) const;
  void ScanList(const Typed& typed, KeyWalk& walk, const Lexicon::IndexList& list, size_t keyLength,
                uint32_t typedClasses, Best& best) const;

  const Lexicon& lexicon_;
  SpellingLanguage language_;
};

// The confidence rule: whether the second search's answer is applied by
// itself rather than only offered. Set on the development sets of real
// misspellings and on correct running text (how often a correct word would
// change): an answer is applied when it is near (a sound-alike respelling,
// a dropped or doubled letter or two), well ahead of the next word, and a
// common word; and the typed word is unseen in real text, written lower-case
// or at a sentence start, keeps its first letter and is not German written
// without umlauts.
inline constexpr float kMostAppliedDistance = 0.8f;
inline constexpr double kLeastAppliedMargin = 1.0;
inline constexpr uint32_t kLeastAppliedCount = 1000;

struct MisspellingConfidence {
  float distance = 0.0f;
  double margin = 0.0;  // score over the runner-up's, or kNoRunnerUp
  // The counts table's value of the typed word.
  float typedCounts = 0.0f;
  // The main list's count of the answer.
  uint32_t replacementCount = 0;
  // Typed with a capital in the middle of a sentence, where names stand.
  bool capitalMidSentence = false;
  bool firstLetterKept = false;
  // German typed without ä, ö, ü and ß, written ae, oe, ue and ss, where
  // the answer has them: a way of writing (no such keys, names, Swiss
  // spelling), not a misspelling.
  bool writtenWithoutUmlauts = false;

  static constexpr double kNoRunnerUp = 1e9;
};
bool AppliesByItself(const MisspellingConfidence& confidence);

// German: `low` has none of ä, ö, ü, ß but ae, oe, ue or ss, and `answer`
// has one of them.
bool WrittenWithoutUmlauts(std::u16string_view low, std::u16string_view answer);

}  // namespace tesselin
