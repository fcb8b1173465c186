// End-to-end cases on the built dictionaries: the engines loaded as the text
// service loads them, asked as the text service asks them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "tools/tesselin/Autocorrect.h"
#include "tools/tesselin/DecisionLine.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/ToolOptions.h"

namespace tesselin {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeUtf8(text); }

// One set of loaded engines for all tests; null when the folder is absent.
Engines* RealEngines() {
  static Engines* engines = [] () -> Engines* {
    const std::filesystem::path folder(TESSELIN_TEST_DICTIONARIES);
    if (!std::filesystem::exists(folder / "en_US.txt")) return nullptr;
    auto* loaded = new Engines();
    std::string error;
    if (!loaded->Load(folder.u16string(), error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return loaded;
  }();
  return engines;
}

#define REQUIRE_DICTIONARIES()                                                                 \
  if (RealEngines() == nullptr) {                                                              \
    GTEST_SKIP() << "no built dictionaries in " TESSELIN_TEST_DICTIONARIES                     \
                    " (build the dictionaries target first)";                                  \
  }

struct DecideCase {
  Language language;
  std::u16string context;
  std::optional<std::u16string> suggestion;  // none: whatever is offered
  bool replace;
};

void CheckDecisions(const std::vector<DecideCase>& cases) {
  for (const DecideCase& c : cases) {
    const Decision d = RealEngines()->For(c.language).Decide(c.context, false);
    const std::string label = Narrow(c.context) + " -> " + FormatDecision(d);
    if (c.suggestion) {
      EXPECT_EQ(Narrow(d.suggestion), Narrow(*c.suggestion)) << label;
    }
    EXPECT_EQ(d.replace, c.replace) << label;
  }
}

TEST(RealDictionariesTest, EnglishDecisions) {
  REQUIRE_DICTIONARIES();
  CheckDecisions({
      {Language::English, u"I saw teh", u"the", true},
      {Language::English, u"I saw THe", u"The", true},
      {Language::English, u"It rained. then", u"Then", true},
      {Language::English, u"Yes. don\u2019t", u"Don\u2019t", true},
      {Language::English, u"I don\u2019t", std::nullopt, false},
      {Language::English, u"we dont", u"don't", true},
      {Language::English, u"visit example.com", std::nullopt, false},
      {Language::English, u"see www.exmaple.org", std::nullopt, false},
      {Language::English, u"short URLs", u"", false},
      {Language::English, u"I SAW TEH", u"THE", true},
      {Language::English, u"the WROLD", u"WORLD", true},
      {Language::English, u"he recieved", u"received", true},
      {Language::English, u"the house", std::nullopt, false},
  });
  const Decision start = RealEngines()->For(Language::English).Decide(u"It rained. then", false);
  EXPECT_FALSE(start.replaceIgnoringSentenceStart);
  // A rare completion of a short word is offered, not applied: phloem and
  // xylophone are far below the counts that four and three letters need.
  for (std::u16string_view context : {u"see phlo", u"see xyl"}) {
    const Decision rare = RealEngines()->For(Language::English).Decide(context, false);
    EXPECT_TRUE(rare.isCompletion) << FormatDecision(rare);
    EXPECT_FALSE(rare.replace) << FormatDecision(rare);
  }
}

TEST(RealDictionariesTest, GermanDecisions) {
  REQUIRE_DICTIONARIES();
  CheckDecisions({
      // A word that is a verb and a noun takes its capital after an article only.
      {Language::German, u"das essen", u"Essen", true},
      {Language::German, u"wir essen", std::nullopt, false},
      {Language::German, u"der tisch", u"Tisch", true},
      {Language::German, u"sehr shc\u00F6n", u"sch\u00F6n", true},
      // English words in German text are kept.
      {Language::German, u"das ist nice", std::nullopt, false},
      {Language::German, u"das weekend", std::nullopt, false},
  });
}

TEST(RealDictionariesTest, ThreeStrongWordsSwitchTheLanguage) {
  REQUIRE_DICTIONARIES();
  const LanguageChooser& chooser = RealEngines()->Chooser();
  RecentWords recent;
  RecordRecentWord(recent, u"und");
  RecordRecentWord(recent, u"nicht");
  EXPECT_EQ(chooser.ChooseLanguage(u"und nicht auch", false, recent, true), Language::German);
  EXPECT_EQ(chooser.ChooseLanguage(u"und nicht", false, recent, true), Language::English);
  EXPECT_EQ(chooser.ChooseLanguage(u"und nicht auch", false, recent, false), Language::English);
}

TEST(RealDictionariesTest, CorrectTypesTextWithAutocorrect) {
  REQUIRE_DICTIONARIES();
  struct Case {
    Language language;
    std::u16string typed;
    std::u16string expected;
  };
  const Case cases[] = {
      {Language::English, u"I saw teh cat. it was fine.\n", u"I saw the cat. It was fine.\n"},
      {Language::English, u"We dont know, recieve teh message!", u"We don't know, receive the message!"},
      // Line breaks correct nothing; the word at the very end stays unfinished.
      {Language::English, u"teh\nteh", u"teh\nteh"},
      {Language::German, u"Das buch war sehr shc\u00F6n. das essen auch.",
       u"Das Buch war sehr sch\u00F6n. Das Essen auch."},
      // An English quotation swings the chooser to English; the German words
      // after it stay German (they became "under night Meir. Air given unseen").
      {Language::German, u"Sie h\u00F6rte \"I want to break free\" und nicht mehr. Wir geben unseren Anspruch auf.",
       u"Sie h\u00F6rte \"I want to break free\" und nicht mehr. Wir geben unseren Anspruch auf."},
  };
  for (const Case& c : cases) {
    Autocorrector typist(*RealEngines(), c.language);
    typist.TypeAll(c.typed);
    EXPECT_EQ(Narrow(typist.Text()), Narrow(c.expected));
  }
}

TEST(RealDictionariesTest, CorrectKeepsTheOtherLanguageAndMendsItsTypos) {
  REQUIRE_DICTIONARIES();
  struct Case {
    Language selected;
    std::u16string typed;
    std::u16string expected;
  };
  const Case cases[] = {
      // Once "Icy have ads Hausa Gresham under bin nacho House gegangen".
      {Language::English,
       u"We met at the station yesterday. Ich habe das Haus gesehen und bin nach Hause gegangen. "
       u"Das Wetter war sehr shc\u00F6n.",
       u"We met at the station yesterday. Ich habe das Haus gesehen und bin nach Hause gegangen. "
       u"Das Wetter war sehr sch\u00F6n."},
      {Language::German,
       u"Morgen fahren wir nach Berlin. The train leaves early in the morning and we eat breakfast qiuckly.",
       u"Morgen fahren wir nach Berlin. The train leaves early in the morning and we eat breakfast quickly."},
  };
  for (const Case& c : cases) {
    Autocorrector typist(*RealEngines(), c.selected);
    std::vector<Correction> corrections;
    typist.OnCorrection([&](const Correction& made) { corrections.push_back(made); });
    typist.TypeAll(c.typed);
    EXPECT_EQ(Narrow(typist.Text()), Narrow(c.expected));
    // The one correction is the typo's, by the engine of its language.
    ASSERT_EQ(corrections.size(), 1u) << Narrow(typist.Text());
    EXPECT_NE(corrections[0].language, c.selected);
    // What the user finished is what the chooser heard: the words as typed.
    EXPECT_EQ(typist.Recent()[typist.Recent().size() - 2], c.selected == Language::English ? u"sehr" : u"breakfast");
  }
}

TEST(RealDictionariesTest, CompletionsWaitForAWordEndingMarkOtherThanStop) {
  REQUIRE_DICTIONARIES();
  // ichth completes to ichthyologist on a space or comma, never on a full stop.
  for (const auto& [typed, completes] : {std::pair{u"an ichth ", true}, std::pair{u"an ichth,", true},
                                         std::pair{u"an ichth.", false}, std::pair{u"an ichth:", false}}) {
    Autocorrector typist(*RealEngines(), Language::English);
    typist.TypeAll(typed);
    EXPECT_EQ(typist.Text().find(u"ichthyologist") != std::u16string::npos, completes) << Narrow(typed);
  }
}

TEST(ToolOptionsTest, CommandLines) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool ok;
  };
  const Case cases[] = {
      {{u"decide", u"teh"}, true},
      {{u"decide", u"--lang", u"de_DE", u"--document-start", u"--batch"}, true},
      {{u"--dictionaries", u"/tmp/x", u"correct", u"--trace"}, true},
      {{u"decide", u"--", u"-teh"}, true},
      {{u"decide", u"--lang", u"fr_FR"}, false},
      {{u"decide", u"--batch", u"teh"}, false},
      {{u"correct", u"--batch"}, false},
      {{u"--lang"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    ToolOptions options;
    std::string error;
    EXPECT_EQ(ParseToolOptions(c.arguments, options, error), c.ok) << error;
    EXPECT_EQ(error.empty(), c.ok);
  }
  ToolOptions options;
  std::string error;
  ASSERT_TRUE(ParseToolOptions({u"decide", u"--lang", u"de_DE", u"--document-start", u"ab c"}, options, error));
  EXPECT_EQ(options.language, Language::German);
  EXPECT_TRUE(options.documentStart);
  EXPECT_EQ(options.context, u"ab c");
}

TEST(DecisionLineTest, TabSeparatedFields) {
  Decision d;
  d.start = 4;
  d.word = u"don\u2019";
  d.suggestion = u"Don\u2019t";
  d.replace = true;
  d.replaceIgnoringSentenceStart = false;
  d.isCompletion = true;
  EXPECT_EQ(FormatDecision(d), "4\tdon\xE2\x80\x99\tDon\xE2\x80\x99t\t1\t\t0\t1");
}

TEST(EnginesTest, MissingFolderIsReportedByName) {
  Engines engines;
  std::string error;
  EXPECT_FALSE(engines.Load(u"/nonexistent/tesselin-dictionaries", error));
  EXPECT_NE(error.find("/nonexistent/tesselin-dictionaries"), std::string::npos) << error;
}

}  // namespace
}  // namespace tesselin
