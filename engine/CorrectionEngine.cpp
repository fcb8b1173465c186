/*
 * Loads one language's word lists and counts, connects them to three typo models (main, names,
 * learned), and picks the better of the main and learned corrections for a word. Loading takes
 * everything from a compiled image when one opens and otherwise reads the text files one by one.
 * The models search the engine's own lexicon members, so loading fills those members in place. The
 * German engine also takes in English counts, while the English lexicon is handed over separately
 * through SetPartner.
 */
#include "engine/CorrectionEngine.h"

#include "engine/CharCase.h"
#include "engine/DictionaryImage.h"
#include "engine/DictionaryLoader.h"
#include "engine/EditCosts.h"

namespace tesselin {

// The shorter the typed word, the more frequent a completion must be to replace it unasked: after
// three letters it needs 20000, after five or more any frequency will do. Decide also weighs
// corrections against completions with this limit, but a correction that wins there is applied
// without it.
uint32_t MinimumAutoCount(size_t typedLength) {
  if (typedLength <= 2) return 100000;
  if (typedLength == 3) return 20000;
  if (typedLength == 4) return 200;
  return 0;
}

// The counts start as empty tables rather than null, because lookups dereference them without a
// check, even before a language is loaded.
CorrectionEngine::CorrectionEngine()
    : mainTypoModel_(&mainLexicon_),
      namesTypoModel_(&namesLexicon_),
      learnedTypoModel_(&learnedLexicon_),
      counts_(std::make_shared<WordCounts>()),
      partnerCounts_(std::make_shared<WordCounts>()) {}

bool CorrectionEngine::LoadLanguage(std::u16string_view folder, std::u16string_view tag) {
  // Set before any file is opened, so the German rules stay on even when the load fails.
  germanRules_ = tag == u"de_DE";
  if (germanRules_) {
    // The English counts, from the English image when it can be used: the
    // English engine of the process maps it already.
    partnerImage_ = OpenDictionaryImage(folder, u"en_US");
    partnerCounts_ = partnerImage_ ? partnerImage_->counts
                                   : SharedWordCounts(std::u16string(folder) + u"en_US_counts.bin");
  }
  image_ = OpenDictionaryImage(folder, tag);
  if (image_) {
    mainLexicon_ = image_->main;
    namesLexicon_ = image_->names;
    contractions_ = image_->contractions;
    // These three sets are stored in the image as text and are built here, unlike the lexicons and
    // contractions, which are assigned ready-made.
    abbreviations_.Build(image_->abbreviationsText);
    nounMarkers_.Build(image_->nounMarkersText);
    sStems_.Build(image_->sStemsText);
    counts_ = image_->counts;
    return true;  // an image is only made when every file was there
  }
  const std::u16string base = std::u16string(folder) + std::u16string(tag);
  // Each result gets its own variable so that every file is tried; chaining the calls with &&
  // would stop at the first failure and leave the later lists unread.
  const bool mainLoaded = LoadLexiconFile(mainLexicon_, base + u".txt");
  const bool namesLoaded = LoadLexiconFile(namesLexicon_, base + u"_names.txt");
  const bool contractionsLoaded = LoadContractionsFile(contractions_, base + u"_contractions.txt");
  const bool abbreviationsLoaded = LoadWordSetFile(abbreviations_, base + u"_abbreviations.txt");
  // The results for noun markers and s-stems are ignored because both files are optional.
  LoadWordSetFile(nounMarkers_, base + u"_noun_markers.txt");
  LoadWordSetFile(sStems_, base + u"_s_stems.txt");
  counts_ = SharedWordCounts(base + u"_counts.bin");
  return mainLoaded && namesLoaded && contractionsLoaded && abbreviationsLoaded;
}

void CorrectionEngine::SetKeyboard(const KeyboardNeighbours& keyboard) {
  mainTypoModel_.SetKeyboard(keyboard);
  namesTypoModel_.SetKeyboard(keyboard);
  learnedTypoModel_.SetKeyboard(keyboard);
}

float CorrectionEngine::CountsOf(std::u16string_view low) const { return counts_->Lookup(low); }

// The lexicon is borrowed, not owned, and must outlive its use here; null switches the partner
// checks off.
void CorrectionEngine::SetPartner(const Lexicon* englishLexicon, int32_t threshold) {
  partner_ = englishLexicon;
  partnerThreshold_ = threshold;
}

Candidate CorrectionEngine::BestCandidate(std::u16string_view word) const {
  Candidate main = mainTypoModel_.BestCorrection(word);
  // The second search is skipped when nothing is learned or the main list already holds the word.
  if (learnedLexicon_.Empty() || mainLexicon_.Contains(word)) return main;
  Candidate learned = learnedTypoModel_.BestCorrection(word);
  if (!learned.present) return main;
  if (!main.present) return learned;
  auto rank = [this](const Candidate& candidate) {
    // Similarity and frequency add up, so a commoner word can beat a slightly closer one.
    // WordFrequency falls back to the learned count, which gives learned words a score too.
    return candidate.similarity + FrequencyScore(WordFrequency(ToLower(candidate.word)));
  };
  // A tie goes to the main list's candidate.
  return rank(learned) > rank(main) ? learned : main;
}

}  // namespace tesselin
