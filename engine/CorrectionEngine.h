// One language's correction engine: its word lists, counts and typo models,
// and the decision for the word before the caret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Decision.h"
#include "engine/KeyboardNeighbours.h"
#include "engine/Lexicon.h"
#include "engine/TypoModel.h"
#include "engine/WordCounts.h"
#include "engine/WordSet.h"

namespace tesselin {

struct DictionaryImage;

// The inflection analysis of a German word; stemLength 0 means no analysis.
struct GermanInflectionResult {
  size_t stemLength = 0;
  bool noun = false;
  bool strong = false;
};

// One completion offer: the word in its preferred casing and its weight.
struct CompletionEntry {
  std::u16string word;
  float weight = 0.0f;
};

// One entry of the user's learned-words list: apostrophes already U+0027,
// count = how often the user kept the word.
struct LearnedWord {
  std::u16string word;
  int32_t count = 0;
};

class CorrectionEngine {
 public:
  // An empty engine: empty lists, default keyboard rows, empty counts, no partner.
  CorrectionEngine();
  // The typo models point into the engine's own lexicons: not copyable or movable.
  CorrectionEngine(const CorrectionEngine&) = delete;
  CorrectionEngine& operator=(const CorrectionEngine&) = delete;

  // Loads the eight files of one language from `folder` (ending in a path
  // separator); true when the four required files could be opened. The
  // language's compiled image, when it is there and was built from these
  // files, is mapped and used in place instead of building from the text.
  bool LoadLanguage(std::u16string_view folder, std::u16string_view tag);

  // Installs a keyboard model into all three typo models.
  void SetKeyboard(const KeyboardNeighbours& keyboard);

  // What to do with the word that ends `context` (the text before the caret).
  Decision Decide(std::u16string_view context, bool contextReachesDocumentStart) const;

  // The main model's correction, or the learned model's when it ranks higher.
  Candidate BestCandidate(std::u16string_view word) const;

  // Casing and sentence rules.
  // Listed as a name, or (German engine) written capitalised in both languages.
  bool IsName(std::u16string_view word) const;
  // The capitalised form of a listed name when it differs from `typed`, else empty.
  std::u16string NameCase(std::u16string_view typed) const;
  // The lower-cased word followed by 's is a normal form.
  bool IsSStem(std::u16string_view word) const;
  // The counts table knows the typed word well enough to drop `candidate`.
  bool CountsFavourTyped(std::u16string_view low, const Candidate& candidate) const;
  // counts(low) is known and at least factor x counts(other); low longer than 3.
  bool TypedCommonerThan(std::u16string_view low, std::u16string_view other, double factor) const;
  // Main lexicon count, else the learned lexicon's.
  uint32_t WordFrequency(std::u16string_view word) const;

  // German and partner-language rules
  // German engine only: the English main lexicon and the count threshold.
  void SetPartner(const Lexicon* englishLexicon, int32_t threshold);
  // Count of the most frequent main word that begins with `low` and is not `low`.
  uint32_t BestCompletionCount(std::u16string_view low) const;
  // Swapping an adjacent pair gives a German word 30 times commoner than the English count.
  bool SwapBeatsPartner(std::u16string_view low) const;
  // The best completion is at least 30 times the partner count.
  bool CompletionBeatsPartner(std::u16string_view low, uint32_t partnerCount) const;
  // Keep an English word that the typo search would turn into a German one.
  bool EnglishWordInGerman(std::u16string_view low, const Candidate& candidate) const;
  // English counts evidence for an English word with a German ending.
  float PartnerStemCounts(std::u16string_view low) const;
  // A short known word that is really the start of a much commoner one.
  bool RealWordCheck(std::u16string_view low, std::u16string_view typed) const;
  // Inflection analysis: stem length, noun, strong.
  GermanInflectionResult GermanInflection(std::u16string_view low) const;
  // A freely formed compound of two known nouns.
  bool IsCompound(std::u16string_view low) const;
  // `low` ends with one of the noun suffixes (singular or plural).
  bool EndsWithNounSuffix(std::u16string_view low) const;

  // Completions and learned words
  // At most two longer words that begin with `typed`, best first.
  std::vector<CompletionEntry> CompletionList(std::u16string_view typed) const;
  // Rebuilds the learned lexicon from the user's list.
  void InstallLearnedWords(const std::vector<LearnedWord>& list);
  // The word is unknown everywhere (the condition for offering to learn it).
  bool IsUnknownWord(std::u16string_view word) const;

  // Read access for the text service, the language chooser and the tools.
  const Lexicon& MainLexicon() const { return mainLexicon_; }
  const Lexicon& NamesLexicon() const { return namesLexicon_; }
  const Lexicon& LearnedLexicon() const { return learnedLexicon_; }
  bool GermanRules() const { return germanRules_; }

 private:
  // The engine's counts table value of a lower-cased word, 0 when absent.
  float CountsOf(std::u16string_view low) const;
  float PartnerCountsOf(std::u16string_view low) const;

  Lexicon mainLexicon_;
  TypoModel mainTypoModel_;
  Lexicon namesLexicon_;
  TypoModel namesTypoModel_;
  ContractionMap contractions_;
  Lexicon learnedLexicon_;
  TypoModel learnedTypoModel_;
  WordSet abbreviations_;
  WordSet nounMarkers_;
  WordSet sStems_;
  bool germanRules_ = false;
  std::shared_ptr<const WordCounts> counts_;
  std::shared_ptr<const WordCounts> partnerCounts_;
  // The mapped images the tables above come from, when they do: held so
  // that the process's other engines find them open.
  std::shared_ptr<const DictionaryImage> image_;
  std::shared_ptr<const DictionaryImage> partnerImage_;
  const Lexicon* partner_ = nullptr;
  int32_t partnerThreshold_ = 1000;
};

// Minimum WordFrequency of a replacement, by the length of the typed word.
uint32_t MinimumAutoCount(size_t typedLength);

}  // namespace tesselin
