// The English recipe: SCOWL word forms (American and British spellings, so
// every English writer's words are known), SCOWL proper names, and the
// corpus frequencies of the en_US n-gram model (en_GB for British spellings).
#include <unordered_set>

#include "engine/CharCase.h"
#include "tools/dictbuild/AttestedAcronyms.h"
#include "tools/dictbuild/Corpus.h"
#include "tools/dictbuild/HandLists.h"
#include "tools/dictbuild/LanguageSources.h"
#include "tools/dictbuild/MisspellingList.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

// Spelling families: shared, American, British (-ise and -ize) and the
// accepted variants; Canadian and Australian forms are covered by these.
const std::vector<std::string> kFamilies = {"english", "american", "british", "british_z", "variant_1"};

std::vector<std::string> Classes(const std::string& kind) {
  std::vector<std::string> classes;
  for (const auto& family : kFamilies) classes.push_back(family + "-" + kind);
  return classes;
}

// Largest size level taken for words and capitalised words: 60 is the size
// SCOWL's author trusts to hold no misspellings and leaves out valid but
// problematic words (calender); names go further.
constexpr int kWordLevel = 60;
constexpr int kNameLevel = 80;
// Lower-case abbreviations up to this level are left as typed.
constexpr int kAbbreviationLevel = 50;

// The count of a word form the corpus has never seen: the commoner its size
// level, the higher, and always far below the corpus's rarest listed word.
uint32_t FloorForLevel(int level) {
  if (level <= 35) return 100;
  if (level <= 50) return 60;
  if (level <= 60) return 40;
  return 20;
}

constexpr uint32_t kNameFloor = 500;
// A spelling the sources lack needs a fifth of the corpus evidence to be a variant.
constexpr double kMinVariantShare = 0.2;
// A name one or two edits from a word of 100 000 needs a hundredth of its
// count to stay a typo target (diid is no Didi, haad no Haas).
constexpr NameHazard kNameHazard{100000, 100000, 0.01};
constexpr uint32_t kAdditionFloor = 100;

bool IsLowerLetters(std::u16string_view word) {
  for (char16_t c : word)
    if (c < u'a' || c > u'z') return false;
  return !word.empty();
}

}  // namespace

std::optional<Dictionary> BuildEnglish(const SourcePaths& paths, std::string& error) {
  const auto corpus = ReadUnigramCorpus(paths.onboardDir + "/en_US.lm");
  if (!corpus) {
    error = "cannot read " + paths.onboardDir + "/en_US.lm";
    return std::nullopt;
  }
  // British spellings are rare in the American corpus: their evidence comes
  // from the British one.
  const auto britishCorpus = ReadUnigramCorpus(paths.onboardDir + "/en_GB.lm");
  if (!britishCorpus) {
    error = "cannot read " + paths.onboardDir + "/en_GB.lm";
    return std::nullopt;
  }
  const auto words = ReadScowl(paths.scowlDir, Classes("words"), kWordLevel);
  const auto upper = ReadScowl(paths.scowlDir, Classes("upper"), kWordLevel);
  const auto contractions = ReadScowl(paths.scowlDir, Classes("contractions"), kWordLevel);
  const auto abbreviations = ReadScowl(paths.scowlDir, Classes("abbreviations"), kWordLevel);
  const auto names = ReadScowl(paths.scowlDir, Classes("proper-names"), kNameLevel);
  if (!words || !upper || !contractions || !abbreviations || !names) {
    error = "cannot read the SCOWL lists in " + paths.scowlDir;
    return std::nullopt;
  }
  auto lists = ReadLanguageLists(paths.listsDir, "en_US", kAdditionFloor, error);
  if (!lists) return std::nullopt;
  const auto misspellings = ReadMisspellingList(paths.misspellings);
  if (!misspellings) {
    error = "cannot read the misspellings list " + paths.misspellings;
    return std::nullopt;
  }

  MergeInput input;
  input.corpus = &*corpus;
  input.fallbackCorpus = &*britishCorpus;
  input.corpusOnlyCapitals = CorpusOnlyCapitals::kNames;
  input.nameFloor = kNameFloor;
  input.minVariantShare = kMinVariantShare;
  for (const auto* list : {&*words, &*upper, &*contractions, &*abbreviations})
    for (const auto& [word, level] : *list) input.forms.push_back({word, FloorForLevel(level)});
  input.forms.insert(input.forms.end(), lists->additions.begin(), lists->additions.end());
  for (const auto& [word, level] : *names) input.names.push_back({word, kNameFloor});
  // Capitalised words (places, peoples, months) are names too; capitalised
  // contractions (I'm, I'll) are not.
  for (const auto& [word, level] : *upper)
    if (level <= 60 && word.find(u'\'') == std::u16string::npos) input.names.push_back({word, kNameFloor});
  input.names.insert(input.names.end(), lists->names.begin(), lists->names.end());
  input.removals.insert(lists->removals.begin(), lists->removals.end());

  MergedLists merged = MergeWordLists(input);
  Dictionary d;
  d.tag = "en_US";
  d.main = std::move(merged.main);
  d.names = std::move(merged.names);
  DropNamesThatAreWords(d);
  DropPossessiveNames(d);
  DropNamesNearCommonWords(d, kNameHazard);
  FilterContractions(d, lists->contractions);

  std::unordered_set<std::u16string> abbreviationSet;
  for (const auto& item : lists->abbreviations)
    if (abbreviationSet.insert(ToLower(item)).second) d.abbreviations.push_back(ToLower(item));
  for (const auto& [word, level] : *abbreviations)
    if (level <= kAbbreviationLevel && IsLowerLetters(word) && abbreviationSet.insert(word).second)
      d.abbreviations.push_back(word);
  // Common misspellings are typed forms with one fixed replacement, like the
  // contractions, and come after them.
  AddMisspellings(d, *misspellings);
  d.nounMarkers = lists->nounMarkers;
  d.sStems = lists->sStems;
  const auto acronyms = ReadAttestedAcronyms(paths.onboardDir, AcronymEvidence{}, error);
  if (!acronyms) return std::nullopt;
  AddAcronymCounts(d, *acronyms);
  return d;
}

}  // namespace tesselin::dictbuild
