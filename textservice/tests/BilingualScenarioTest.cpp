// Writing both languages without switching the selection: the real DLL in
// the fake host, typed into key by key. The other language's words stay as
// typed, the chooser follows them, and a typo after the switch is corrected
// by the engine of the language it was typed in.
#include <gtest/gtest.h>

#include <string>

#include "common/Utf8.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin::scenario {
namespace {

using tsfhost::FakeHost;

struct SentencePair {
  Language selected;
  const char16_t* typed;
  const char16_t* expected;
};

// The first sentence in the selected language, the second in the other one,
// ending with a typo that only the second language's engine mends.
const SentencePair kPairs[] = {
    {Language::English,
     u"We met at the station yesterday. Ich habe das Haus gesehen und bin nach Hause gegangen. "
     u"Das Wetter war sehr shc\u00F6n und warm. ",
     u"We met at the station yesterday. Ich habe das Haus gesehen und bin nach Hause gegangen. "
     u"Das Wetter war sehr sch\u00F6n und warm. "},
    {Language::English,
     u"I wrote to my sister last week. Sie hat mir gestern geantwortet, aber der Brief war kurz und "
     u"ich habe ihn schnell gelesen, weil er sehr shc\u00F6n war. ",
     u"I wrote to my sister last week. Sie hat mir gestern geantwortet, aber der Brief war kurz und "
     u"ich habe ihn schnell gelesen, weil er sehr sch\u00F6n war. "},
    // The selected language's contractions are written out after its own
    // words; German "im" after "Tom war" is left alone.
    {Language::English,
     u"I think im late again, so dont wait for me. Tom war im Garten und hat dort lange gelesen, weil es sehr "
     u"shc\u00F6n war. ",
     u"I think I'm late again, so don't wait for me. Tom war im Garten und hat dort lange gelesen, weil es sehr "
     u"sch\u00F6n war. "},
    {Language::German,
     u"Ich habe das Haus gesehen und bin nach Hause gegangen. We met at the station yesterday and I saw "
     u"teh cat in the garden. ",
     u"Ich habe das Haus gesehen und bin nach Hause gegangen. We met at the station yesterday and I saw "
     u"the cat in the garden. "},
    {Language::German,
     u"Morgen fahren wir nach Berlin. The train leaves early in the morning, so we have to get up before "
     u"seven and eat breakfast qiuckly. ",
     u"Morgen fahren wir nach Berlin. The train leaves early in the morning, so we have to get up before "
     u"seven and eat breakfast quickly. "},
};

class BilingualScenario : public ::testing::TestWithParam<HostKind> {
 protected:
  static void TearDownTestSuite() { shared_.reset(); }
  void SetUp() override {
    PrepareUserState();
    if (!shared_) shared_ = StartHost(AllHostKinds().front());
    ASSERT_TRUE(shared_);
    host = shared_.get();
  }
  void TearDown() override { SelectLanguage(Language::English); }

  std::u16string Text() const { return host->context()->text(); }
  void TypeInNewDocument(Language selected, std::u16string_view text) {
    SelectLanguage(selected);
    MoveToNewDocument(*host, GetParam());
    host->keyboard().Type(text);
  }

  static inline std::unique_ptr<FakeHost> shared_;
  FakeHost* host = nullptr;
};

TEST_P(BilingualScenario, TheOtherLanguageStaysAsTypedAndItsTypoIsMended) {
  for (const SentencePair& pair : kPairs) {
    SCOPED_TRACE(EncodeUtf8(pair.typed));
    TypeInNewDocument(pair.selected, pair.typed);
    EXPECT_EQ(EncodeUtf8(Text()), EncodeUtf8(pair.expected));
  }
}

TEST_P(BilingualScenario, WordsOfTheOtherLanguageAreNotLearned) {
  // Each time, the first German words are decided in English before the
  // chooser switches: kept as typed, but not as unknown words to learn.
  const std::u16string pair =
      u"We met at the station yesterday. Ich habe das Haus gesehen und bin nach Hause gegangen. ";
  TypeInNewDocument(Language::English, pair + pair + pair + pair);
  EXPECT_EQ(EncodeUtf8(Text()), EncodeUtf8(pair + pair + pair + pair));
  // An unknown word typed three times is learned (the counts go on from one
  // document to the next): the file is read once its records are there,
  // behind any that came before.
  TypeInNewDocument(Language::English, u"I saw qwzx qwzx qwzx ");
  EXPECT_EQ(LearnedFileLines(2), (std::vector<std::string>{"qwzx", "qwzx"}));
}

INSTANTIATE_TEST_SUITE_P(Hosts, BilingualScenario, ::testing::ValuesIn(AllHostKinds()),
                         [](const auto& info) { return HostKindName(info.param); });

}  // namespace
}  // namespace tesselin::scenario
