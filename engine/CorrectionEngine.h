// One language's correction engine: its word lists, counts and typo models,
// and the decision for the word before the caret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CasingRules.h"
#include "engine/Decision.h"
#include "engine/GermanRules.h"
#include "engine/KeyboardNeighbours.h"
#include "engine/LearnedLexicon.h"
#include "engine/Lexicon.h"
#include "engine/RuleLists.h"
#include "engine/TypoModel.h"
#include "engine/WordCounts.h"
#include "engine/WordSet.h"

namespace tesselin {

struct DictionaryImage;

// One completion offer: the word in its preferred casing and its weight.
struct CompletionEntry {
  std::u16string word;
  float weight = 0.0f;
};

// Makes an engine's learned lexicon from a list. It holds what that reads
// of the engine (the main lexicon and the contractions) as copies that share
// the engine's tables, so it can work on another thread while the engine
// answers, or after the engine is gone.
class LearnedLexiconMaker {
 public:
  LearnedLexicon Make(const std::vector<LearnedWord>& list) const;

 private:
  friend class CorrectionEngine;
  LearnedLexiconMaker(const Lexicon& main, const ContractionMap& contractions)
      : main_(main), contractions_(contractions) {}

  Lexicon main_;
  ContractionMap contractions_;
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

  // Main lexicon count, else the learned lexicon's.
  uint32_t WordFrequency(std::u16string_view word) const;
  // Count of the most frequent main word that begins with `low` and is not `low`.
  uint32_t BestCompletionCount(std::u16string_view low) const;

  // German engine only: the English main lexicon and the count threshold.
  void SetPartner(const Lexicon* englishLexicon, int32_t threshold);

  // The second search, for words misspelt rather than mistyped, where the
  // typo search has no answer: on by default; the evaluation compares both.
  void SetMisspellingSearch(bool on) { misspellingSearch_ = on; }
  struct MisspellingOffer {
    std::u16string suggestion;
    std::u16string alternative;
    bool replace = false;
  };
  // Its answer for a lower-cased word of letters that no list knows, with
  // the confidence rule's verdict; none when it finds nothing or the word
  // is one that another list or the partner language knows.
  std::optional<MisspellingOffer> OfferForMisspelling(std::u16string_view low, bool capitalMidSentence) const;

  // Completions and learned words
  // At most two longer words that begin with `typed`, best first.
  std::vector<CompletionEntry> CompletionList(std::u16string_view typed) const;
  // Rebuilds the learned lexicon from the user's list; its entries stand at
  // places 0, 1, 2 ... in list order for the changes that follow.
  void InstallLearnedWords(const std::vector<LearnedWord>& list);
  // The same in two halves: the making, which may run on another thread,
  // and taking the result in.
  LearnedLexiconMaker LearnedMaker() const { return {mainLexicon_, contractions_}; }
  void AdoptLearnedLexicon(tesselin::LearnedLexicon lexicon) { learned_ = std::move(lexicon); }
  // One entry of the installed list changed: `word` now has `count` (0: it
  // is gone) and stands at `order`, above every entry before it in the list
  // (a new entry above all). Gives the answers of installing the changed
  // list, in place, at a cost that does not grow with the list.
  void SetLearnedWord(std::u16string_view word, int32_t count, uint32_t order) {
    learned_.Set(word, count, order, mainLexicon_, contractions_);
  }
  // The word is unknown everywhere (the condition for offering to learn it).
  bool IsUnknownWord(std::u16string_view word) const;
  // The lower-cased word (apostrophes U+0027) is listed as this language's
  // own word: in the main, names or learned lexicon, or as an abbreviation.
  // (A contraction key is a repair of the typing, not a word of the list.)
  bool ListsOwn(std::u16string_view low) const;

  // Read access for the text service, the language chooser and the tools.
  const Lexicon& MainLexicon() const { return mainLexicon_; }
  const Lexicon& NamesLexicon() const { return namesLexicon_; }
  const Lexicon& LearnedLexicon() const { return learnedLexicon_; }
  const ContractionMap& Contractions() const { return contractions_; }
  bool UsesGermanRules() const { return germanRules_; }
  // The lists the casing and German rules read (for the rules and their tests).
  RuleLists Lists() const {
    return {&mainLexicon_, &namesLexicon_, &learnedLexicon_, &sStems_, &nounMarkers_, counts_.get(),
            partnerCounts_.get(), partner_};
  }

 private:
  // The stages of Decide, in their order, and what each hands on (Decide.cpp).
  struct WordFeatures;
  struct QuickExits;
  struct Candidates;
  struct Pruning;
  struct Choice;
  WordFeatures ReadWord(std::u16string_view context, size_t start, bool contextReachesDocumentStart) const;
  // German engine: the word is an English one to leave as typed.
  bool PartnerLanguageKeeps(const WordFeatures& features) const;
  QuickExits FindQuickExits(std::u16string_view context, const WordFeatures& features) const;
  Candidates SearchCandidates(const WordFeatures& features, const QuickExits& exits) const;
  // Takes the search's answer over from `found`.
  Pruning Prune(const WordFeatures& features, Candidates& found) const;
  // The name found is the answer rather than the word found.
  bool PrefersName(const Pruning& pruning) const;
  // The first completion is the likelier answer than the correction `best`.
  bool CompletionBeatsCorrection(const WordFeatures& features, const Candidate& best,
                                 const CompletionEntry& completion) const;
  Choice Choose(const WordFeatures& features, const QuickExits& exits, const Candidates& found,
                Pruning pruning) const;
  // The casing of the choice: capitals kept, the sentence start, the apostrophes typed.
  void Finish(const WordFeatures& features, const Candidates& found, Choice choice, Decision& decision) const;

  CasingRules Casing() const { return CasingRules(Lists()); }
  GermanRules German() const { return GermanRules(Lists()); }
  // The engine's counts table value of a lower-cased word, 0 when absent.
  float CountsOf(std::u16string_view low) const;

  Lexicon mainLexicon_;
  TypoModel mainTypoModel_;
  Lexicon namesLexicon_;
  TypoModel namesTypoModel_;
  ContractionMap contractions_;
  tesselin::LearnedLexicon learned_;
  // The learned lexicon's words, under the name the stages use.
  const Lexicon& learnedLexicon_ = learned_.Words();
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
  bool misspellingSearch_ = true;
};

// Minimum WordFrequency of a replacement, by the length of the typed word.
uint32_t MinimumAutoCount(size_t typedLength);

}  // namespace tesselin
