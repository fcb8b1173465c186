// The German recipe: word forms and their casing from wngerman and the
// expanded Hunspell dictionary (nouns capitalised, adjectives and verbs not),
// proper names from Hunspell's name entries and SCOWL, and the corpus
// frequencies of the de_DE n-gram model.
#include <unordered_set>

#include "engine/CharCase.h"
#include "tools/dictbuild/Corpus.h"
#include "tools/dictbuild/HandLists.h"
#include "tools/dictbuild/HunspellExpand.h"
#include "tools/dictbuild/LanguageSources.h"
#include "tools/dictbuild/SourceText.h"
#include "tools/dictbuild/TraditionalSpelling.h"

namespace tesselin::dictbuild {

namespace {

// A German form without corpus evidence: known, never a rival for a frequent
// word, and just enough to serve as a compound part.
constexpr uint32_t kFormFloor = 50;
constexpr uint32_t kNameFloor = 500;
// A spelling the sources lack needs a fifth of the corpus evidence to be a variant.
constexpr double kMinVariantShare = 0.2;
// Below a fifth of the corpus evidence a capitalised homograph of a lower-case
// word is sentence starts, not a noun people write (die jungen Leute).
constexpr double kMinCapitalShare = 0.2;
// International names (people, places) from the English name lists, to the
// size the English names list takes.
constexpr int kScowlNameLevel = 80;

}  // namespace

std::optional<Dictionary> BuildGerman(const SourcePaths& paths, std::string& error) {
  const auto corpus = ReadUnigramCorpus(paths.onboardDir + "/de_DE.lm");
  if (!corpus) {
    error = "cannot read " + paths.onboardDir + "/de_DE.lm";
    return std::nullopt;
  }
  const auto ngerman = ReadLines(paths.ngerman);
  if (!ngerman) {
    error = "cannot read " + paths.ngerman;
    return std::nullopt;
  }
  HunspellInput hunspell{paths.hunspellDic, paths.hunspellAff, paths.unmunch, paths.workDir};
  const auto expanded = ExpandHunspell(hunspell, error);
  if (!expanded) return std::nullopt;
  const auto scowlNames = ReadScowl(paths.scowlDir, {"english-proper-names"}, kScowlNameLevel);
  const auto scowlUpper = ReadScowl(paths.scowlDir, {"english-upper"}, kScowlNameLevel);
  if (!scowlNames || !scowlUpper) {
    error = "cannot read the SCOWL lists in " + paths.scowlDir;
    return std::nullopt;
  }
  auto lists = ReadLanguageLists(paths.listsDir, "de_DE", kFormFloor, error);
  if (!lists) return std::nullopt;

  MergeInput input;
  input.corpus = &*corpus;
  input.corpusOnlyCapitals = CorpusOnlyCapitals::kMainUnlessName;
  input.nameFloor = kNameFloor;
  input.minVariantShare = kMinVariantShare;
  input.minCapitalShare = kMinCapitalShare;
  for (const auto& line : *ngerman) {
    const std::u16string word(Trim(line));
    if (IsStandaloneForm(word)) input.forms.push_back({word, kFormFloor});
  }
  for (const auto& form : expanded->forms) input.forms.push_back({form, kFormFloor});
  input.forms.insert(input.forms.end(), lists->additions.begin(), lists->additions.end());

  for (const auto& name : expanded->names) input.names.push_back({name, kNameFloor});
  for (const auto& [name, level] : *scowlNames) input.names.push_back({name, kNameFloor});
  // English capitalised words (places, peoples) are names in German text
  // when the German corpus writes them the same way (Berlin, London).
  for (const auto& [word, level] : *scowlUpper)
    if (corpus->Exact(word) > 0) input.names.push_back({word, kNameFloor});
  input.names.insert(input.names.end(), lists->names.begin(), lists->names.end());
  input.removals.insert(lists->removals.begin(), lists->removals.end());

  MergedLists merged = MergeWordLists(input);
  Dictionary d;
  d.tag = "de_DE";
  d.main = std::move(merged.main);
  d.names = std::move(merged.names);
  DropNamesThatAreWords(d);
  DropPossessiveNames(d);
  // The hand-written entries first (the first key wins), then the
  // traditional ß spellings of attested words.
  auto contractions = lists->contractions;
  const auto respellings = TraditionalRespellings(d.main, kFormFloor);
  contractions.insert(contractions.end(), respellings.begin(), respellings.end());
  FilterContractions(d, contractions);
  std::unordered_set<std::u16string> seen;
  for (const auto& item : lists->abbreviations)
    if (seen.insert(ToLower(item)).second) d.abbreviations.push_back(ToLower(item));
  d.nounMarkers = lists->nounMarkers;
  d.sStems = lists->sStems;
  return d;
}

}  // namespace tesselin::dictbuild
