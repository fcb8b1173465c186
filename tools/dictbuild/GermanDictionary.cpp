// The German recipe: word forms and their casing from wngerman, the expanded
// Hunspell dictionary and the headwords of the German-English translation
// dictionary (nouns capitalised, adjectives and verbs not), proper names from
// Hunspell's name entries, SCOWL and the names other languages' corpora
// share, and the corpus frequencies of the de_DE n-gram model.
#include <unordered_set>

#include "engine/CharCase.h"
#include "tools/dictbuild/AttestedAcronyms.h"
#include "tools/dictbuild/Corpus.h"
#include "tools/dictbuild/HandLists.h"
#include "tools/dictbuild/HunspellExpand.h"
#include "tools/dictbuild/LanguageSources.h"
#include "tools/dictbuild/SharedNames.h"
#include "tools/dictbuild/SourceText.h"
#include "tools/dictbuild/TraditionalSpelling.h"
#include "tools/dictbuild/TranslationDictionary.h"

namespace tesselin::dictbuild {

namespace {

// A German form without corpus evidence: known, never a rival for a frequent
// word, and just enough to serve as a compound part.
constexpr uint32_t kFormFloor = 50;
constexpr uint32_t kNameFloor = 500;
// A spelling the sources lack needs a fifth of the corpus evidence to be a variant.
constexpr double kMinVariantShare = 0.2;
// A capitalised homograph of a lower-case word form is a casing variant only
// when it carries at least half of the two spellings' corpus evidence: below
// that it is sentence starts and the rarer reading (die jungen Leute, ein
// gutes Buch, das macht nichts), and as a variant it would capitalise the
// common lower-case word after every article.
constexpr double kMinCapitalShare = 0.5;
// International names (people, places) from the English name lists, to the
// size of the names common in English text: the rarer ones (Dyfed, Scoggin)
// turn up in German text hardly ever, yet as names the typo search weighs
// them by likeness alone, and they would take the typos of German words.
constexpr int kScowlNameLevel = 60;
// English capitalised words (places, peoples) that the German corpus writes
// the same way, to the size the English names list takes.
constexpr int kScowlUpperLevel = 80;
// Corpora of languages that write nouns in lower case (one per language):
// a word two of them write only capitalised, or one of them and SCOWL's
// largest names list, is a name people write in any language.
const char* const kNameSharingCorpora[] = {"en_US", "fr_FR", "it_IT", "es_ES", "pt_PT", "nl_NL", "da_DK",
                                           "sv_SE", "pl_PL", "ro_RO", "tr_TR", "eo_XX", "ga_IE", "gd_GB"};
constexpr size_t kMinNameSources = 2;
constexpr int kScowlLargestLevel = 95;
// A name one or two edits from a word of 100 000 needs a hundredth of its
// count to stay a typo target: two keyboard slips (a stray key and a
// neighbour) already bring a short common word within reach of such a name.
constexpr NameHazard kNameHazard{100000, 100000, 0.01};
// Translation-dictionary headwords up to these lengths (what loading both
// languages within its time allows; longer compounds are found by rule).
constexpr HeadwordLimits kHeadwordLimits{13, 8, 14};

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
  const auto scowlUpper = ReadScowl(paths.scowlDir, {"english-upper"}, kScowlUpperLevel);
  if (!scowlNames || !scowlUpper) {
    error = "cannot read the SCOWL lists in " + paths.scowlDir;
    return std::nullopt;
  }
  const auto headwords = ReadTranslationHeadwords(paths.translations, kHeadwordLimits);
  if (!headwords) {
    error = "cannot read " + paths.translations;
    return std::nullopt;
  }
  std::vector<Corpus> sharingCorpora;
  for (const char* tag : kNameSharingCorpora) {
    auto other = ReadUnigramCorpus(paths.onboardDir + "/" + tag + ".lm");
    if (!other) {
      error = "cannot read " + paths.onboardDir + "/" + tag + ".lm";
      return std::nullopt;
    }
    sharingCorpora.push_back(std::move(*other));
  }
  const auto scowlAllNames = ReadScowl(paths.scowlDir, {"english-proper-names"}, kScowlLargestLevel);
  if (!scowlAllNames) {
    error = "cannot read the SCOWL lists in " + paths.scowlDir;
    return std::nullopt;
  }
  std::unordered_set<std::u16string> listedNames;
  for (const auto& [name, level] : *scowlAllNames) listedNames.insert(ToLower(name));
  const std::vector<std::u16string> sharedNames =
      SharedCapitalisedNames(sharingCorpora, listedNames, kMinNameSources);
  sharingCorpora.clear();
  auto lists = ReadLanguageLists(paths.listsDir, "de_DE", kFormFloor, error);
  if (!lists) return std::nullopt;

  MergeInput input;
  input.corpus = &*corpus;
  input.corpusOnlyCapitals = CorpusOnlyCapitals::kMainUnlessName;
  input.nameFloor = kNameFloor;
  input.minVariantShare = kMinVariantShare;
  input.minCapitalShare = kMinCapitalShare;
  input.lowerCaseDisplay = true;
  for (const auto& line : *ngerman) {
    const std::u16string word(Trim(line));
    if (IsStandaloneForm(word)) input.forms.push_back({word, kFormFloor});
  }
  for (const auto& form : expanded->forms) input.forms.push_back({form, kFormFloor});
  // The translation dictionary adds words, never another casing of a word
  // the spelling sources have: its nominalised adjectives and verbs (das
  // Gute, das Ich) would capitalise the plain word after every article.
  std::unordered_set<std::u16string> spellingKeys;
  for (const auto& form : input.forms) spellingKeys.insert(ToLower(form.spelling));
  for (const auto& form : WordsNotIn(*headwords, spellingKeys))
    if (IsStandaloneForm(form)) input.forms.push_back({form, kFormFloor});
  for (const auto& form : input.forms) spellingKeys.insert(ToLower(form.spelling));
  input.forms.insert(input.forms.end(), lists->additions.begin(), lists->additions.end());

  for (const auto& name : expanded->names) input.names.push_back({name, kNameFloor});
  for (const auto& [name, level] : *scowlNames) input.names.push_back({name, kNameFloor});
  // English capitalised words (places, peoples) are names in German text
  // when the German corpus writes them the same way (Berlin, London).
  for (const auto& [word, level] : *scowlUpper)
    if (corpus->Exact(word) > 0) input.names.push_back({word, kNameFloor});
  // A shared name that is also a German word (Der, Kling, in German titles
  // abroad) stays a word: as a name it would take the word's corpus capitals.
  for (const auto& name : WordsNotIn(sharedNames, spellingKeys))
    if (corpus->Exact(ToLower(name)) == 0) input.names.push_back({name, kNameFloor});
  input.names.insert(input.names.end(), lists->names.begin(), lists->names.end());
  input.removals.insert(lists->removals.begin(), lists->removals.end());

  MergedLists merged = MergeWordLists(input);
  Dictionary d;
  d.tag = "de_DE";
  d.main = std::move(merged.main);
  d.names = std::move(merged.names);
  DropNamesThatAreWords(d);
  DropPossessiveNames(d);
  DropNamesNearCommonWords(d, kNameHazard);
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
  const auto acronyms = ReadAttestedAcronyms(paths.onboardDir, AcronymEvidence{}, error);
  if (!acronyms) return std::nullopt;
  AddAcronymCounts(d, *acronyms);
  return d;
}

}  // namespace tesselin::dictbuild
