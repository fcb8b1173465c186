#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/WordCounts.h"
#include "tools/dictbuild/Corpus.h"
#include "tools/dictbuild/Dictionary.h"
#include "tools/dictbuild/DictionaryWriter.h"
#include "tools/dictbuild/HandLists.h"
#include "tools/dictbuild/HunspellExpand.h"
#include "tools/dictbuild/Report.h"
#include "tools/dictbuild/SharedNames.h"
#include "tools/dictbuild/SourceText.h"
#include "tools/dictbuild/TraditionalSpelling.h"
#include "tools/dictbuild/TranslationDictionary.h"
#include "tools/dictbuild/WordListMerge.h"

namespace tesselin::dictbuild {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("dictbuild_test_" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

Corpus CorpusOf(std::initializer_list<std::pair<std::u16string, uint32_t>> counts) {
  Corpus corpus;
  for (const auto& [word, count] : counts) corpus.counts[word] = count;
  return corpus;
}

uint32_t CountOf(const std::vector<LexiconLine>& lines, const std::u16string& spelling) {
  for (const auto& line : lines)
    if (line.spelling == spelling) return line.count;
  return 0;
}

TEST(MergeWordLists, CasingComesFromTheSourcesAndCorpusCapitalsFoldIntoThem) {
  const Corpus corpus = CorpusOf({{u"oder", 1000}, {u"Oder", 70}, {u"großen", 500}, {u"Großen", 40},
                                  {u"Arm", 300}, {u"arm", 200}, {u"ARM", 5}});
  MergeInput input;
  input.corpus = &corpus;
  input.forms = {{u"oder", 50}, {u"großen", 50}, {u"Arm", 50}, {u"arm", 50}};
  const MergedLists merged = MergeWordLists(input);
  // Sentence-initial capitals of a word the sources write in lower case are
  // no variant; their count stays with the word.
  EXPECT_EQ(CountOf(merged.main, u"oder"), 1070u);
  EXPECT_EQ(CountOf(merged.main, u"großen"), 540u);
  EXPECT_EQ(CountOf(merged.main, u"Oder"), 0u);
  EXPECT_EQ(CountOf(merged.main, u"Großen"), 0u);
  // Both casings in the sources: each keeps its own evidence; the stray
  // capitals go to the better attested one.
  EXPECT_EQ(CountOf(merged.main, u"Arm"), 305u);
  EXPECT_EQ(CountOf(merged.main, u"arm"), 200u);
  // In lexicon order, the spellings of one word most frequent first.
  EXPECT_THAT(merged.main, ElementsAre(LexiconLine{u"Arm", 305}, LexiconLine{u"arm", 200},
                                       LexiconLine{u"großen", 540}, LexiconLine{u"oder", 1070}));
}

TEST(MergeWordLists, CapitalisedHomographNeedsItsShareOfTheEvidence) {
  const Corpus corpus = CorpusOf({{u"jungen", 1000}, {u"Jungen", 300}, {u"zentralen", 1000}, {u"Zentralen", 100}});
  MergeInput input;
  input.corpus = &corpus;
  input.forms = {{u"jungen", 50}, {u"Jungen", 50}, {u"zentralen", 50}, {u"Zentralen", 50}};
  for (const double share : {0.0, 0.2}) {
    input.minCapitalShare = share;
    const MergedLists merged = MergeWordLists(input);
    EXPECT_EQ(CountOf(merged.main, u"Jungen"), 300u);
    EXPECT_EQ(CountOf(merged.main, u"Zentralen"), share > 0 ? 0u : 100u);
    EXPECT_EQ(CountOf(merged.main, u"zentralen"), share > 0 ? 1100u : 1000u);
  }
}

TEST(MergeWordLists, LowerCaseSpellingIsPreferredWhenAsked) {
  // The noun Wissen outweighs the verb wissen in the corpus; both are source
  // forms. With the lower case preferred the lines change counts (the total
  // stays), and on a tie the lower-case line comes first, as the first of
  // equal lines wins.
  const Corpus corpus = CorpusOf({{u"Wissen", 600}, {u"wissen", 400}});
  MergeInput input;
  input.corpus = &corpus;
  input.forms = {{u"Wissen", 50}, {u"wissen", 50}, {u"Beleidigen", 50}, {u"beleidigen", 50}, {u"Haus", 50}};
  input.lowerCaseDisplay = true;
  EXPECT_THAT(MergeWordLists(input).main,
              ElementsAre(LexiconLine{u"beleidigen", 50}, LexiconLine{u"Beleidigen", 50}, LexiconLine{u"Haus", 50},
                          LexiconLine{u"wissen", 600}, LexiconLine{u"Wissen", 400}));
  input.lowerCaseDisplay = false;
  EXPECT_THAT(MergeWordLists(input).main,
              ElementsAre(LexiconLine{u"Beleidigen", 50}, LexiconLine{u"beleidigen", 50}, LexiconLine{u"Haus", 50},
                          LexiconLine{u"Wissen", 600}, LexiconLine{u"wissen", 400}));
}

TEST(MergeWordLists, LowerCaseAndAcronymVariantsNeedTheirShare) {
  const Corpus corpus = CorpusOf({{u"oh", 1000}, {u"OH", 9000}, {u"von", 3000}, {u"Von", 7000},
                                  {u"Unix", 5000}, {u"UNIX", 2000}, {u"nato", 100}, {u"NATO", 9000}});
  MergeInput input;
  input.corpus = &corpus;
  input.minVariantShare = 0.2;
  input.forms = {{u"oh", 10}, {u"OH", 10}, {u"UNIX", 10}, {u"NATO", 10}};
  input.names = {{u"Von", 500}};
  const MergedLists merged = MergeWordLists(input);
  // The acronym does not stay the preferred casing of the word: the counts
  // of the two lines change places, the word's total stays.
  EXPECT_EQ(CountOf(merged.main, u"oh"), 9000u);
  EXPECT_EQ(CountOf(merged.main, u"OH"), 1000u);
  EXPECT_EQ(CountOf(merged.main, u"von"), 3000u);  // a lower-case spelling with its share
  EXPECT_EQ(CountOf(merged.names, u"Von"), 7000u);
  EXPECT_EQ(CountOf(merged.main, u"Unix"), 5000u);  // the acronym written as a word
  EXPECT_EQ(CountOf(merged.main, u"UNIX"), 2000u);
  EXPECT_EQ(CountOf(merged.main, u"nato"), 0u);  // too little of the evidence
  EXPECT_EQ(CountOf(merged.main, u"NATO"), 9100u);
}

TEST(MergeWordLists, HandSetCountsAreMinimaAndFloorsApplyOnlyWithoutEvidence) {
  const Corpus corpus = CorpusOf({{u"wer", 8000}, {u"ja", 9000000}, {u"Mach", 3000}});
  MergeInput input;
  input.corpus = &corpus;
  input.forms = {{u"wer", 50, 500000}, {u"ja", 50, 1000000}, {u"okay", 100, 0}, {u"gehts", 300, 300},
                 {u"mach", 50, 20000}};
  // The corpus knows only the name Mach; the hand-added imperative stays all the same.
  input.names = {{u"Mach", 500}};
  const MergedLists merged = MergeWordLists(input);
  EXPECT_EQ(CountOf(merged.main, u"mach"), 20000u);
  EXPECT_EQ(CountOf(merged.names, u"Mach"), 3000u);
  EXPECT_EQ(CountOf(merged.main, u"wer"), 500000u);
  EXPECT_EQ(CountOf(merged.main, u"ja"), 9000000u);
  EXPECT_EQ(CountOf(merged.main, u"okay"), 100u);
  EXPECT_EQ(CountOf(merged.main, u"gehts"), 300u);
}

TEST(MergeWordLists, AFormTakesItsCounterpartsCountAsItsLeast) {
  // The encyclopaedia writes "er" far more than "ich", and "weißt" never.
  const Corpus corpus = CorpusOf({{u"er", 10000000}, {u"Er", 300000}, {u"ich", 100000}, {u"weiß", 90000},
                                  {u"Weiß", 20000}, {u"bin", 30000}});
  MergeInput input;
  input.corpus = &corpus;
  input.forms = {{u"er", 50}, {u"ich", 50}, {u"weiß", 50}, {u"Weiß", 50}, {u"bin", 50}};
  SourceForm ich{u"ich", 50};
  ich.minimumOf = u"er";  // the counterpart's spellings together
  SourceForm weisst{u"weißt", 50};
  weisst.minimumOf = u"weiß";
  SourceForm bin{u"bin", 50};
  bin.minimumOf = u"ist";  // a counterpart the lists lack lends nothing
  SourceForm rare{u"mir", 50};
  rare.minimumOf = u"ihm";
  input.forms.insert(input.forms.end(), {ich, weisst, bin, rare});
  const MergedLists merged = MergeWordLists(input);
  EXPECT_EQ(CountOf(merged.main, u"ich"), 10300000u);
  EXPECT_EQ(CountOf(merged.main, u"weißt"), 110000u);  // no evidence of its own: kept, and raised
  EXPECT_EQ(CountOf(merged.main, u"bin"), 30000u);
  EXPECT_EQ(CountOf(merged.main, u"mir"), 50u);
  EXPECT_EQ(CountOf(merged.main, u"er"), 10300000u);  // the counterpart itself is unchanged
}

TEST(MergeWordLists, UnattestedSpellingGivesWayToAnAttestedOne) {
  const Corpus corpus = CorpusOf({{u"Berlin", 7000}, {u"John", 9000}});
  MergeInput input;
  input.corpus = &corpus;
  input.nameFloor = 500;
  input.forms = {{u"Berlin", 100}, {u"berlin", 20}, {u"john", 60}, {u"teapot", 60}};
  input.names = {{u"John", 500}, {u"Zebulon", 500}};
  const MergedLists merged = MergeWordLists(input);
  EXPECT_EQ(CountOf(merged.main, u"Berlin"), 7000u);
  EXPECT_EQ(CountOf(merged.main, u"berlin"), 0u);   // the rare carriage gives way to the city
  EXPECT_EQ(CountOf(merged.main, u"john"), 0u);     // and the rare noun to the name
  EXPECT_EQ(CountOf(merged.main, u"teapot"), 60u);  // alone, an unattested form keeps its floor
  EXPECT_EQ(CountOf(merged.names, u"John"), 9000u);
  EXPECT_EQ(CountOf(merged.names, u"Zebulon"), 500u);
}

TEST(MergeWordLists, CorpusOnlyWordsAndTheFallbackCorpus) {
  const Corpus corpus = CorpusOf({{u"website", 800}, {u"NATO", 900}, {u"Aberdeen", 700}, {u"d'art", 600}});
  const Corpus british = CorpusOf({{u"colour", 4000}, {u"cheerio", 30}});
  struct Case {
    CorpusOnlyCapitals policy;
    bool aberdeenInMain;
  };
  for (const Case c : {Case{CorpusOnlyCapitals::kNames, false}, Case{CorpusOnlyCapitals::kMainUnlessName, true}}) {
    MergeInput input;
    input.corpus = &corpus;
    input.fallbackCorpus = &british;
    input.corpusOnlyCapitals = c.policy;
    input.forms = {{u"colour", 100}};
    const MergedLists merged = MergeWordLists(input);
    EXPECT_EQ(CountOf(merged.main, u"colour"), 4000u);
    EXPECT_EQ(CountOf(merged.main, u"cheerio"), 0u);  // the fallback adds no words of its own
    EXPECT_EQ(CountOf(merged.main, u"website"), 800u);
    EXPECT_EQ(CountOf(merged.main, u"NATO"), 900u);
    EXPECT_EQ(CountOf(merged.main, u"d'art"), 0u);
    EXPECT_EQ(CountOf(merged.main, u"Aberdeen") > 0, c.aberdeenInMain);
    EXPECT_EQ(CountOf(merged.names, u"Aberdeen") > 0, !c.aberdeenInMain);
  }
}

TEST(MergeWordLists, RemovalsAndNonWordsAreLeftOut) {
  MergeInput input;
  input.forms = {{u"keep", 5}, {u"Drop", 5}, {u"gone", 5}, {u"E-Mail", 5}, {u"x2", 5}, {u"'tis", 5}};
  input.removals = {u"drop", u"gone"};
  const MergedLists merged = MergeWordLists(input);
  EXPECT_THAT(merged.main, ElementsAre(LexiconLine{u"keep", 5}));
}

TEST(CountsValue, IsEightTimesLog2RoundedAndClamped) {
  const std::pair<uint64_t, uint8_t> cases[] = {{0, 0}, {1, 0}, {2, 8}, {256, 64}, {300, 66},
                                                {290, 65}, {4000000000ull, 255}, {1ull << 40, 255}};
  for (const auto& [count, value] : cases) EXPECT_EQ(CountsValue(count), value) << count;
}

TEST(FilterContractions, KeysThatAreCommonWordsAreLeftOut) {
  Dictionary d;
  // 300 reads back as about 304: common. 290 reads back as about 278.
  d.main = {{u"well", 900000}, {u"Well", 50}, {u"borderline", 300}, {u"rare", 290}};
  FilterContractions(d, {{u"well", u"we'll"},
                         {u"dont", u"don't"},
                         {u"Dont", u"do not"},
                         {u"borderline", u"x"},
                         {u"rare", u"r'are"}});
  EXPECT_THAT(d.contractions, ElementsAre(std::pair<std::u16string, std::u16string>{u"dont", u"don't"},
                                          std::pair<std::u16string, std::u16string>{u"rare", u"r'are"}));
  EXPECT_THAT(d.droppedContractionKeys, ElementsAre(u"well", u"borderline"));
}

TEST(CountsFileBytes, CoversEveryWordAndNameReadableByTheEngine) {
  Dictionary d;
  d.main = {{u"Berlin", 1000}, {u"berlin", 24}, {u"haus", 8}};
  d.names = {{u"Berlin", 4096}, {u"Zebulon", 2}};
  WordCounts counts;
  ASSERT_TRUE(counts.LoadFromBytes(CountsFileBytes(d)));
  EXPECT_EQ(counts.Size(), 3u);
  EXPECT_FLOAT_EQ(counts.Lookup(u"berlin"), 4096.0f);  // the larger of 1024 (main sum) and the name
  EXPECT_FLOAT_EQ(counts.Lookup(u"haus"), 8.0f);
  EXPECT_FLOAT_EQ(counts.Lookup(u"zebulon"), 2.0f);
  EXPECT_FLOAT_EQ(counts.Lookup(u"Berlin"), 0.0f);  // keys are lower-cased
}

TEST(ReadUnigramCorpus, ReadsOnlyUnigramsAndScalesToABillion) {
  ScratchFolder folder;
  const std::string path = folder.Write("x.lm",
                                        "\\data\\\nngram 1=6\nngram 2=1\n\n\\1-grams:\n1 <s>\n"
                                        "499999999 the\n250000000 Haus\n249999999 A-Dur\n1 2010\n\n"
                                        "\\2-grams:\n77 the Haus\n\\end\\\n");
  const auto corpus = ReadUnigramCorpus(path);
  ASSERT_TRUE(corpus);
  EXPECT_EQ(corpus->rawTotal, 1000000000u);
  EXPECT_EQ(corpus->Exact(u"the"), 499999999u);
  EXPECT_EQ(corpus->Exact(u"Haus"), 250000000u);
  EXPECT_EQ(corpus->counts.size(), 2u);  // no markers, numbers, hyphenated tokens or bigrams

  const std::string half = folder.Write("y.lm", "\\1-grams:\n400 der\n100 Haus\r\n");
  const auto scaled = ReadUnigramCorpus(half);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->Exact(u"der"), 800000000u);
  EXPECT_EQ(scaled->Exact(u"Haus"), 200000000u);
  EXPECT_FALSE(ReadUnigramCorpus(folder.Write("empty.lm", "\\1-grams:\n")));
  EXPECT_FALSE(ReadUnigramCorpus("/nonexistent/x.lm"));
}

TEST(Hunspell, CompoundOnlyAndAffixNeedingStemsAreNotWords) {
  const std::vector<std::string> aff = {"SET UTF-8", "ONLYINCOMPOUND o", "NEEDAFFIX h", "FORBIDDENWORD d",
                                        "COMPOUNDBEGIN x"};
  const std::string excluded = ExcludedFlags(aff);
  EXPECT_EQ(excluded, "ohd");
  const std::vector<std::string> dic = {"5", "\tHeader text", "Haus/Tpmij", "haus/Tpozm", "haus/hke",
                                        "sagen/DIVXYW", "Mist/d", "oder"};
  EXPECT_THAT(StandaloneStems(dic, excluded), ElementsAre("Haus/Tpmij", "sagen/DIVXYW", "oder"));

  const std::pair<std::u16string, bool> forms[] = {
      {u"Haus", true},        {u"großen", true},  {u"geht's", true}, {u"IBMs", true},
      {u"LehrerIn", false},   {u"-haus", false},  {u"Haus-", false}, {u"E-Mail", false},
      {u"LehrerInnen", false}};
  for (const auto& [form, standalone] : forms) EXPECT_EQ(IsStandaloneForm(form), standalone);
}

TEST(Hunspell, ExpandsStandaloneStemsWithUnmunch) {
  ScratchFolder folder;
  HunspellInput input;
  input.affPath = folder.Write("t.aff", "SET UTF-8\nONLYINCOMPOUND o\n\nSFX E Y 1\nSFX E 0 en .\n");
  input.dicPath = folder.Write("t.dic", "4\nHaus/E\nhaus/o\nPeter/S\nLehrerIn\n");
  input.workDir = std::filesystem::path(input.dicPath).parent_path().string();
  input.unmunchProgram = "unmunch";
  std::string error;
  const auto expanded = ExpandHunspell(input, error);
  ASSERT_TRUE(expanded) << error;
  EXPECT_THAT(expanded->forms, UnorderedElementsAre(u"Haus", u"Hausen", u"Peter"));
  EXPECT_THAT(expanded->names, ElementsAre(u"Peter"));

  input.unmunchProgram = "/nonexistent/unmunch";
  EXPECT_FALSE(ExpandHunspell(input, error));
  EXPECT_FALSE(error.empty());
}

TEST(HandLists, ContractionNotesAreStrippedAndAdditionsTakeCounts) {
  ScratchFolder folder;
  const auto contractions =
      ReadContractionList(folder.Write("c.txt", "# notes: where these come from\ndont don't\nsingle\n"
                                                "im I'm extra\r\n  \n"));
  ASSERT_TRUE(contractions);
  EXPECT_THAT(*contractions, ElementsAre(std::pair<std::u16string, std::u16string>{u"dont", u"don't"},
                                         std::pair<std::u16string, std::u16string>{u"im", u"I'm"}));
  const auto additions =
      ReadAdditionList(folder.Write("a.txt", "# header\nokay\nemail 700 # common\n\n  website x\nich =er\n"), 100);
  ASSERT_TRUE(additions);
  ASSERT_EQ(additions->size(), 4u);
  EXPECT_EQ((*additions)[3].spelling, u"ich");
  EXPECT_EQ((*additions)[3].minimumOf, u"er");
  EXPECT_EQ((*additions)[3].minimum, 0u);
  EXPECT_TRUE((*additions)[0].minimumOf.empty());
  EXPECT_EQ((*additions)[0].spelling, u"okay");
  EXPECT_EQ((*additions)[0].floor, 100u);
  EXPECT_EQ((*additions)[1].floor, 700u);
  EXPECT_EQ((*additions)[1].minimum, 700u);
  EXPECT_EQ((*additions)[0].minimum, 0u);
  EXPECT_EQ((*additions)[2].spelling, u"website");
  EXPECT_EQ((*additions)[2].floor, 100u);
  EXPECT_FALSE(ReadItemList("/nonexistent/list.txt"));
}

TEST(DropNamesThatAreWords, OnlyNamesSpelledAsLowerCaseWordsGo) {
  Dictionary d;
  d.main = {{u"will", 1000}, {u"Berlin", 50}, {u"mark", 10}};
  d.names = {{u"Will", 300}, {u"Berlin", 50}, {u"Mark", 900}, {u"Zoe", 5}};
  DropNamesThatAreWords(d);
  EXPECT_THAT(d.names, ElementsAre(LexiconLine{u"Berlin", 50}, LexiconLine{u"Zoe", 5}));
}

TEST(DropNamesNearCommonWords, ANameThatWouldTakeACommonWordsTyposGoesToTheCountsOnly) {
  Dictionary d;
  d.main = {{u"von", 20000000}, {u"die", 30000000}, {u"man", 500000}, {u"Bonn", 90000}, {u"haus", 150},
            {u"Eder", 5500},    {u"der", 40000000}, {u"andre", 3000}, {u"andere", 30000000}};
  // Ron is one edit from von, Dior two from die, both with a sliver of their
  // counts; Eder, one edit from der, goes although the main list knows it (it
  // stays a word there); Bonn is two edits from von, which is not common
  // enough for that; Lona is two edits from von too; Haut is next to a rare
  // word only; Vonn has its own evidence; Mahan is two edits from man, below
  // the two-edit tier; Andrea is two edits from andere; André is two from
  // andere as well, but no typo of a word types the é.
  d.names = {{u"Ron", 500},     {u"Dior", 500},    {u"Bonn", 90000}, {u"Lona", 500},  {u"Haut", 500},
             {u"Vonn", 300000}, {u"Mahan", 500},   {u"Eder", 5500},  {u"André", 500}, {u"Andrea", 500}};
  DropNamesNearCommonWords(d, NameHazard{100000, 25000000, 0.01});
  EXPECT_THAT(d.names, ElementsAre(LexiconLine{u"Bonn", 90000}, LexiconLine{u"Lona", 500},
                                   LexiconLine{u"Haut", 500}, LexiconLine{u"Vonn", 300000},
                                   LexiconLine{u"Mahan", 500}, LexiconLine{u"André", 500}));
  // They still guard themselves when typed, 's form included: the counts
  // table keeps them.
  EXPECT_THAT(d.countsOnly, ElementsAre(LexiconLine{u"Ron", 500}, LexiconLine{u"Ron's", 500},
                                        LexiconLine{u"Dior", 500}, LexiconLine{u"Dior's", 500},
                                        LexiconLine{u"Eder", 5500}, LexiconLine{u"Eder's", 5500},
                                        LexiconLine{u"Andrea", 500}, LexiconLine{u"Andrea's", 500}));
  const auto entries = CountsEntries(d);
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::pair<std::u16string, uint64_t>{u"dior", 500}),
            entries.end());
}

TEST(DropPossessiveNames, OnlyPossessivesOfListedNamesGo) {
  Dictionary d;
  d.names = {{u"Aaron", 9}, {u"Aaron's", 5}, {u"O'Brien", 4}, {u"Zeus's", 3}};
  DropPossessiveNames(d);
  EXPECT_THAT(d.names, ElementsAre(LexiconLine{u"Aaron", 9}, LexiconLine{u"O'Brien", 4}, LexiconLine{u"Zeus's", 3}));
}

TEST(TextTokens, FollowTheEngineWordShape) {
  EXPECT_THAT(TextTokens(u"Don\u2019t panic: it's 42 o'clock, 'quoted' R2D2 -- done."),
              ElementsAre(u"Don't", u"panic", u"it's", u"o'clock", u"quoted'", u"done"));
}

TEST(WriteDictionary, WritesAllSevenFilesInTheirFormats) {
  ScratchFolder folder;
  const std::string dir = std::filesystem::path(folder.Write("marker", "")).parent_path().string();
  Dictionary d;
  d.tag = "xx_XX";
  d.main = {{u"Haus", 20}, {u"groß", 7}};
  d.contractions = {{u"dont", u"don't"}};
  d.abbreviations = {u"usw"};
  std::string error;
  ASSERT_TRUE(WriteDictionary(d, dir, error)) << error;
  std::ifstream main(dir + "/xx_XX.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(main)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "Haus 20\ngro\xC3\x9F 7\n");
  EXPECT_EQ(ContractionsText(d.contractions), "dont don't\n");
  EXPECT_EQ(WordSetText("note", d.abbreviations), "# note\nusw\n");
  for (const char* suffix : {"_names.txt", "_noun_markers.txt", "_s_stems.txt", "_counts.bin"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/xx_XX" + suffix)) << suffix;
  EXPECT_FALSE(std::filesystem::exists(dir + "/xx_XX.txt.new"));
}

TEST(TranslationHeadwords, TakesMarkedSingleWordsWithinTheirLimits) {
  const std::vector<std::u16string> lines = {
      u"# Version :: devel",
      u"Aufsatz {m} | Aufsätze {pl} :: essay | essays",
      // A field's short word is taken, its long one is jargon.
      u"Ohr {n} [anat.] | Ohren {pl} :: ear | ears",
      u"Salpingitis {f} [med.] :: salpingitis",
      // Register and region marks keep a line everyday.
      u"kühl {adj} [ugs.] [Ös.] :: cool",
      // Old spellings go, the item beside them stays.
      u"Delfin {m}; Delphin {m} [alt] :: dolphin",
      // Phrases, verbs with their objects and items without a mark are no headwords.
      u"etw. erkennen {vt} | erkennend :: to recognize sth. | recognizing",
      u"das A und O [ugs.] :: the nuts and bolts",
      // A long word goes unless another line uses it too.
      u"Versicherungsnehmer {m} | Versicherungsnehmer {pl} :: policyholder | policyholders",
      u"Kundenberatungszentrale {f} :: customer advice centre",
      u"Haftung {f} | Haftung gegenüber dem Versicherungsnehmer :: liability | liability towards the policyholder",
  };
  const HeadwordLimits limits{13, 8, 20};
  const auto words = TranslationHeadwords(lines, limits);
  EXPECT_THAT(words, UnorderedElementsAre(u"Aufsatz", u"Aufsätzen", u"Aufsätze", u"Ohr", u"Ohren", u"kühl",
                                          u"Delfin", u"Versicherungsnehmer", u"Versicherungsnehmern",
                                          u"Versicherungsnehmer", u"Haftung"));
}

TEST(TranslationHeadwords, DativeOnlyForPluralNounsEndingInEElOrEr) {
  const std::vector<std::u16string> lines = {
      u"Vogel {m} | Vögel {pl} :: bird | birds",
      u"Mutter {f} | Mütter {pl} :: mother | mothers",
      u"Auto {n} | Autos {pl} :: car | cars",
      u"Frau {f} | Frauen {pl} :: woman | women",
      u"Leute {pl} :: people",
  };
  const auto words = TranslationHeadwords(lines, HeadwordLimits{});
  EXPECT_THAT(words, UnorderedElementsAre(u"Vogel", u"Vögel", u"Vögeln", u"Mutter", u"Mütter", u"Müttern",
                                          u"Auto", u"Autos", u"Frau", u"Frauen", u"Leute", u"Leuten"));
}

TEST(WordsNotIn, AFurtherSourceGivesNoKnownWordAnotherCasing) {
  // The translation dictionary's nominalised "Gutes" must not become a casing
  // variant of the adjective form "gutes" (ein gutes Buch).
  const std::unordered_set<std::u16string> known = {u"gutes", u"ich"};
  EXPECT_THAT(WordsNotIn({u"Gutes", u"Ich", u"Kinderaufsätze"}, known), ElementsAre(u"Kinderaufsätze"));
}

TEST(SharedCapitalisedNames, ANameNeedsTwoSources) {
  const std::vector<Corpus> corpora = {
      CorpusOf({{u"François", 900}, {u"Rose", 300}, {u"Jerzy", 50}, {u"Haus", 40}, {u"NATO", 700}}),
      CorpusOf({{u"François", 400}, {u"rose", 200}, {u"Rose", 20}, {u"NATO", 100}}),
  };
  // One corpus and a names list are two sources as well.
  const std::unordered_set<std::u16string> listed = {u"jerzy"};
  // Rose: the second corpus writes it in lower case too, so it is a word
  // there; Haus has one source only; NATO is an acronym, not a name's shape.
  EXPECT_THAT(SharedCapitalisedNames(corpora, listed, 2), ElementsAre(u"François", u"Jerzy"));
  EXPECT_THAT(SharedCapitalisedNames(corpora, {}, 3), ::testing::IsEmpty());
}

TEST(TraditionalSpelling, SsAfterAShortVowelWasSharpS) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"dass", u"da\u00DF"},          {u"lässt", u"lä\u00DFt"},        {u"Schloss", u"Schlo\u00DF"},
      {u"Schlosses", u""},             {u"Missstand", u"Mi\u00DFstand"}, {u"wussten", u"wu\u00DFten"},
      {u"Straße", u""},                {u"Masse", u""},                  {u"BASS", u""},
      {u"ausschalten", u""},           {u"aussprechen", u""},            {u"Schlossschule", u"Schlo\u00DFschule"}};
  for (const auto& [reformed, traditional] : cases)
    EXPECT_EQ(TraditionalForm(reformed), traditional) << Narrow(reformed);

  const std::vector<LexiconLine> main = {{u"dass", 9000}, {u"Schloss", 800}, {u"Fluss", 40},
                                         {u"Mass", 900},  {u"Maß", 900}};
  // Only attested words; never a form that is a word of its own (Maß).
  EXPECT_THAT(TraditionalRespellings(main, 50),
              UnorderedElementsAre(std::pair<std::u16string, std::u16string>{u"da\u00DF", u"dass"},
                                   std::pair<std::u16string, std::u16string>{u"schlo\u00DF", u"Schloss"}));
}

}  // namespace
}  // namespace tesselin::dictbuild
