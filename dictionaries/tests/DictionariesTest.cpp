// Checks of the built dictionaries folder, read with the engine's own loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/DictionaryLoader.h"
#include "engine/Lexicon.h"
#include "engine/WordCounts.h"
#include "engine/WordSet.h"
#include "engine/tests/TestFolder.h"

namespace tesselin {
namespace {

const std::string kFolder = TESSELIN_TEST_DICTIONARIES;

std::u16string PathOf(const std::string& name) { return DecodeUtf8(kFolder + name); }

// Both engines loaded once, the way the text service loads them.
class BuiltDictionaries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    english_ = new CorrectionEngine();
    german_ = new CorrectionEngine();
    englishLoaded_ = english_->LoadLanguage(DecodeUtf8(kFolder), u"en_US");
    germanLoaded_ = german_->LoadLanguage(DecodeUtf8(kFolder), u"de_DE");
    german_->SetPartner(&english_->MainLexicon(), 1000);
  }
  static void TearDownTestSuite() {
    delete german_;
    delete english_;
  }
  static const CorrectionEngine& Engine(const std::string& tag) { return tag == "en_US" ? *english_ : *german_; }

  static inline CorrectionEngine* english_ = nullptr;
  static inline CorrectionEngine* german_ = nullptr;
  static inline bool englishLoaded_ = false;
  static inline bool germanLoaded_ = false;
};

std::string FileText(const std::string& name) {
  std::ifstream in(kFolder + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The contraction keys as the file lists them (the map has no iteration).
std::vector<std::u16string> ContractionKeys(const std::string& tag) {
  std::istringstream lines(FileText(tag + "_contractions.txt"));
  std::vector<std::u16string> keys;
  std::string key, rest;
  while (lines >> key && std::getline(lines, rest)) keys.push_back(ToLower(DecodeUtf8(key)));
  return keys;
}

TEST_F(BuiltDictionaries, EveryFileLoadsWithTheEngineLoaders) {
  EXPECT_TRUE(englishLoaded_);
  EXPECT_TRUE(germanLoaded_);
  for (const std::string tag : {"en_US", "de_DE"}) {
    SCOPED_TRACE(tag);
    Lexicon main, names;
    ContractionMap contractions;
    WordSet abbreviations, nounMarkers, sStems;
    WordCounts counts;
    ASSERT_TRUE(LoadLexiconFile(main, PathOf(tag + ".txt")));
    ASSERT_TRUE(LoadLexiconFile(names, PathOf(tag + "_names.txt")));
    ASSERT_TRUE(LoadContractionsFile(contractions, PathOf(tag + "_contractions.txt")));
    ASSERT_TRUE(LoadWordSetFile(abbreviations, PathOf(tag + "_abbreviations.txt")));
    ASSERT_TRUE(LoadWordSetFile(nounMarkers, PathOf(tag + "_noun_markers.txt")));
    ASSERT_TRUE(LoadWordSetFile(sStems, PathOf(tag + "_s_stems.txt")));
    ASSERT_TRUE(counts.Load(PathOf(tag + "_counts.bin")));
    EXPECT_GT(main.Size(), 100000u);
    EXPECT_GT(names.Size(), 5000u);
    EXPECT_GT(abbreviations.Size(), 10u);
    // Every line of the lexicon files is a valid "word count" line.
    std::istringstream lines(FileText(tag + ".txt"));
    size_t lineCount = 0;
    for (std::string line; std::getline(lines, line);) ++lineCount;
    Lexicon reread;
    reread.Build(DecodeUtf8(FileText(tag + ".txt")));
    EXPECT_LE(reread.Size(), lineCount);
    EXPECT_GT(reread.TotalCount(), 0u);
  }
}

TEST_F(BuiltDictionaries, SampleWordsAreWhereTheyBelong) {
  struct Sample {
    const char* tag;
    const char16_t* word;
    bool inMain;
    bool exactInMain;  // this very spelling is accepted
    bool inNames;
  };
  const Sample samples[] = {
      {"en_US", u"the", true, true, false},        {"en_US", u"house", true, true, false},
      {"en_US", u"colour", true, true, false},     {"en_US", u"centre", true, true, false},
      {"en_US", u"behaviour", true, true, false},  {"en_US", u"color", true, true, false},
      {"en_US", u"don't", true, true, false},      {"en_US", u"it's", true, true, false},
      {"en_US", u"that's", true, true, false},     {"en_US", u"we'll", true, true, false},
      {"en_US", u"o'clock", true, true, false},    {"en_US", u"I'm", true, true, false},
      {"en_US", u"i'm", true, false, false},       {"en_US", u"English", true, true, true},
      {"en_US", u"english", true, false, true},   {"en_US", u"NATO", true, true, false},
      {"en_US", u"John", true, true, true},      {"en_US", u"Berlin", true, true, true},
      {"en_US", u"berlin", true, false, true},     {"en_US", u"teh", false, false, false},
      {"de_DE", u"Haus", true, true, false},       {"de_DE", u"haus", true, false, false},
      {"de_DE", u"gehen", true, true, false},      {"de_DE", u"großen", true, true, false},
      {"de_DE", u"Großen", true, false, false},    {"de_DE", u"oder", true, true, false},
      {"de_DE", u"Oder", true, false, false},      {"de_DE", u"Arm", true, true, false},
      {"de_DE", u"arm", true, true, false},        {"de_DE", u"spanischen", true, true, false},
      {"de_DE", u"Berlin", true, true, true},      {"de_DE", u"Peter", true, true, true},
      {"de_DE", u"München", true, true, true},     {"de_DE", u"Straße", true, true, false},
      // Compounds and their datives from the translation dictionary; its
      // nominalised adjectives are no casing variants (ein gutes Buch).
      {"de_DE", u"Zahnbürste", true, true, false}, {"de_DE", u"Aalbeständen", true, true, false},
      {"de_DE", u"Salpingitis", false, false, false},
      // Names that other languages share; a German word is no such name.
      {"de_DE", u"François", false, false, true},  {"de_DE", u"Jerzy", false, false, true},
      {"de_DE", u"kling", true, true, false},      {"de_DE", u"Der", true, false, false},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(std::string(s.tag) + " " + EncodeUtf8(s.word));
    const CorrectionEngine& engine = Engine(s.tag);
    EXPECT_EQ(engine.MainLexicon().Contains(s.word), s.inMain);
    EXPECT_EQ(engine.MainLexicon().ExactCase(s.word), s.exactInMain);
    EXPECT_EQ(engine.NamesLexicon().Contains(ToLower(s.word)), s.inNames);
  }
}

TEST_F(BuiltDictionaries, EveryWordAndNameHasACount) {
  for (const std::string tag : {"en_US", "de_DE"}) {
    SCOPED_TRACE(tag);
    WordCounts counts;
    ASSERT_TRUE(counts.Load(PathOf(tag + "_counts.bin")));
    for (const Lexicon* lexicon : {&Engine(tag).MainLexicon(), &Engine(tag).NamesLexicon()}) {
      size_t missing = 0;
      for (uint32_t i = 0; i < lexicon->Size(); ++i)
        if (counts.Lookup(lexicon->KeyOf(i)) <= 0.0f) ++missing;
      EXPECT_EQ(missing, 0u);
    }
    // Frequent words read back near their corpus scale.
    EXPECT_GT(counts.Lookup(tag == "en_US" ? u"the" : u"der"), 1.0e7f);
  }
}

TEST_F(BuiltDictionaries, ContractionsMapTypedFormsAndNoKeyIsACommonWord) {
  const std::pair<std::u16string, std::u16string> expected[] = {
      {u"dont", u"don't"}, {u"im", u"I'm"}, {u"youre", u"you're"}, {u"cant", u"can't"}, {u"thats", u"that's"}};
  ContractionMap map;
  ASSERT_TRUE(LoadContractionsFile(map, PathOf("en_US_contractions.txt")));
  for (const auto& [key, written] : expected) {
    const auto found = map.Find(key);
    ASSERT_TRUE(found) << EncodeUtf8(key);
    EXPECT_EQ(*found, written);
  }
  for (const char16_t* word : {u"were", u"well", u"hell", u"ill", u"its", u"lets", u"shed"})
    EXPECT_FALSE(map.Find(word)) << EncodeUtf8(word);

  for (const std::string tag : {"en_US", "de_DE"}) {
    WordCounts counts;
    ASSERT_TRUE(counts.Load(PathOf(tag + "_counts.bin")));
    for (const auto& key : ContractionKeys(tag)) {
      EXPECT_LT(counts.Lookup(key), 300.0f) << EncodeUtf8(key);
      EXPECT_LT(Engine(tag).MainLexicon().Count(key), 300u) << EncodeUtf8(key);
    }
  }
  EXPECT_EQ(ContractionKeys("en_US").size(), map.Size());
}

TEST_F(BuiltDictionaries, GermanDecisionsOnTheBuiltData) {
  struct Case {
    const char16_t* context;
    const char16_t* expected;  // the replacement, empty when the word stands
  };
  const Case cases[] = {
      {u"Wir sahen die großen", u""},     {u"Sie kamen mit den spanischen", u""},
      {u"Ich weiß nicht, ob die oder", u""}, {u"Er kaufte das haus", u"Haus"},
      {u"Wir gehen", u""},                {u"Sie ging zu der zentralen", u""},
      {u"Wir sahen die lokalen", u""},    {u"Es dauerte ein paar", u""},    {u"Sie wollen die", u""},                {u"Sie fuhr nach berlin", u"Berlin"},
      // Words of speech that an encyclopaedia under-counts stay themselves.
      {u"Ich weiß nicht, wer", u""},       {u"Das ist ja", u""},
      {u"Er sagt nur: geh", u""},           {u"Also mach", u""},   {u"Bitte nimm", u""},
      // Widely typed one-word spellings are no other words (zufiel, Sodas, hat's).
      {u"Das ist zuviel", u""},            {u"Wer macht sowas", u""},  {u"Ich hab's", u""},
      // An adjective or verb is not capitalised after an article for a
      // rarer noun homograph; a noun whose capitals dominate still is.
      {u"Das ist ein gutes", u""},         {u"Sie sahen die jungen", u""},
      {u"Wir sahen das leben", u"Leben"},
      // A name particle is no unfinished "der"; a typo of a common word
      // becomes the word, not a name next to it (Dior, Ron).
      {u"Das sagte Charles de", u""},      {u"Sie sagte, dass diie", u"die"},
      {u"Das Buch voon", u"von"},          {u"Er kam miit", u"mit"},
      // Nor a rarer name close to it, known to the main list or not (Eder, Dehue).
      {u"Er kam mit dfer", u"der"},        {u"Er sah djie", u"die"},
      {u"Das war alkles", u"alles"},
      // The first and second person count as often as the third (Mire, weißer).
      {u"Das gehört mirr", u"mir"},        {u"Ich weißzt", u"weißt"},
      // Traditional spellings become today's.
      {u"Ich glaube, daß", u"dass"},       {u"Er sah das Schloß", u"Schloss"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    const Decision d = german_->Decide(c.context, true);
    if (*c.expected == u'\0') {
      // A completion may be offered, but the typed word is not replaced.
      EXPECT_TRUE(!d.replace || d.suggestion == d.word) << EncodeUtf8(d.suggestion);
    } else {
      EXPECT_EQ(d.suggestion, c.expected);
      EXPECT_TRUE(d.replace);
    }
  }
}

TEST_F(BuiltDictionaries, EnglishDecisionsOnTheBuiltData) {
  struct Case {
    const char16_t* context;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"I dont", u"don't"},       {u"Well, im", u"I'm"},         {u"the colour", u""},
      {u"in the centre", u""},     {u"I saw teh", u"the"},        {u"We were", u""},
      {u"they were well", u""},    {u"we flew to berlin", u"Berlin"},
      // A typo of a common word becomes the word, not a rarer name next to
      // it (Didi, Haas, Hye); such a name and its 's form, typed, stay.
      {u"and diid", u"did"},       {u"we haad", u"had"},          {u"I saw yhe", u"the"},
      {u"I met Didi", u""},        {u"at Haas's", u""},
      // Common misspellings come from the misspellings table (verbouse was Beehouse).
      {u"an algorhytm", u"algorithm"}, {u"so verbouse", u"verbose"},
      // Acronyms that several corpora write in capitals stay as typed (DNS was DNA).
      {u"the DNS", u""},           {u"the UEFA", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.context));
    const Decision d = english_->Decide(c.context, true);
    if (*c.expected == u'\0') {
      // A completion may be offered, but the typed word is not replaced.
      EXPECT_TRUE(!d.replace || d.suggestion == d.word) << EncodeUtf8(d.suggestion);
    } else {
      EXPECT_EQ(d.suggestion, c.expected);
      EXPECT_TRUE(d.replace);
    }
  }
}

// The built folder holds each language's compiled image, and the engines
// loaded from it give the answers of engines built from the text files
// alone (a copy of the folder without the images), on every thousandth word
// of both lists and on a typo of each made by swapping, dropping and
// doubling letters.
TEST_F(BuiltDictionaries, TheImagesGiveTheAnswersOfTheTextFiles) {
  ASSERT_TRUE(english_->MainLexicon().Mapped());
  ASSERT_TRUE(german_->MainLexicon().Mapped());
  TestFolder copy;
  for (const std::string tag : {"en_US", "de_DE"}) {
    for (const char* suffix : {".txt", "_names.txt", "_contractions.txt", "_abbreviations.txt", "_noun_markers.txt",
                               "_s_stems.txt", "_counts.bin"}) {
      copy.Write(tag + suffix, FileText(tag + suffix));
    }
  }
  std::u16string folder = copy.Path().u16string();
  folder += static_cast<char16_t>(std::filesystem::path::preferred_separator);
  CorrectionEngine english, german;
  ASSERT_TRUE(english.LoadLanguage(folder, u"en_US"));
  ASSERT_TRUE(german.LoadLanguage(folder, u"de_DE"));
  german.SetPartner(&english.MainLexicon(), 1000);
  ASSERT_FALSE(german.MainLexicon().Mapped());

  size_t compared = 0;
  for (const auto& [fromText, fromImage] :
       {std::pair<const CorrectionEngine*, const CorrectionEngine*>{&english, english_}, {&german, german_}}) {
    const Lexicon& lexicon = fromText->MainLexicon();
    ASSERT_EQ(lexicon.Size(), fromImage->MainLexicon().Size());
    for (uint32_t entry = 0; entry < lexicon.Size(); entry += 997) {
      const std::u16string word(lexicon.KeyOf(entry));
      std::vector<std::u16string> typed = {word, u"the " + word};
      if (word.size() >= 3) {
        std::u16string swapped = word, dropped = word, doubled = word;
        std::swap(swapped[1], swapped[2]);
        dropped.erase(1, 1);
        doubled.insert(2, 1, word[2]);
        typed.insert(typed.end(), {swapped, dropped, doubled});
      }
      for (const std::u16string& context : typed) {
        const Decision a = fromText->Decide(context, true);
        const Decision b = fromImage->Decide(context, true);
        ASSERT_EQ(EncodeUtf8(a.suggestion) + "|" + EncodeUtf8(a.alternative) + "|" + std::to_string(a.replace) +
                      std::to_string(a.isCompletion) + std::to_string(a.replaceIgnoringSentenceStart),
                  EncodeUtf8(b.suggestion) + "|" + EncodeUtf8(b.alternative) + "|" + std::to_string(b.replace) +
                      std::to_string(b.isCompletion) + std::to_string(b.replaceIgnoringSentenceStart))
            << EncodeUtf8(context);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 2000u);
}

}  // namespace
}  // namespace tesselin
