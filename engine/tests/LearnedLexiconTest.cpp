// Learning and unlearning one word at a time against installing the whole
// changed list: the same answers from Decide, completions, the typo search
// and the learned look-ups after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/LearnedWordsTable.h"
#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

TestDictionaries SmallEnglish() {
  TestDictionaries d;
  d.words = "the 500000\nthen 90000\nhouse 40000\nhorse 9000\nmouse 8000\nwater 30000\nwhile 24000\ndont 10\n"
            "Berlin 300\n";
  d.names = "London 5000\nPeter 4000\n";
  d.contractions = "dont don't\nteh the\n";
  d.abbreviations = "etc\n";
  return d;
}

std::vector<LearnedWord> EngineList(const LearnedWordsTable& table) {
  std::vector<LearnedWord> list;
  for (const LearnedEntry& entry : table.List()) list.push_back({entry.word, entry.count});
  return list;
}

// Questions whose answers read the learned lexicon every way the engine does.
std::string Answers(const CorrectionEngine& engine, const std::vector<std::u16string>& words) {
  std::string out;
  const Lexicon& learned = engine.LearnedLexicon();
  for (const std::u16string& word : words) {
    const Decision d = engine.Decide(word, true);
    out += EncodeUtf8(word) + ": " + EncodeUtf8(d.suggestion) + std::to_string(d.replace) + EncodeUtf8(d.alternative) +
           std::to_string(d.isCompletion) + " ";
    for (const CompletionEntry& c : engine.CompletionList(word)) out += EncodeUtf8(c.word) + "/";
    const Candidate best = engine.BestCandidate(word);
    out += " " + EncodeUtf8(best.word) + std::to_string(best.edits) + " " + std::to_string(learned.Count(word)) +
           (learned.ExactCase(word) ? "E" : "-") + EncodeUtf8(learned.DisplayForm(ToLower(word))) +
           (engine.IsUnknownWord(word) ? "U" : "-") + std::to_string(learned.Size()) + "\n";
  }
  return out;
}

class LearnedInPlaceTest : public ::testing::Test {
 protected:
  LearnedInPlaceTest() : inPlace_(SmallEnglish()), rebuilt_(SmallEnglish()) {}

  // Both engines after one change: one in place, one by installing the list.
  void Check(const std::u16string& word, LearnedWordsTable::Entry entry) {
    inPlace_.Engine().SetLearnedWord(word, entry.count, entry.order);
    rebuilt_.Engine().InstallLearnedWords(EngineList(table_));
    ASSERT_EQ(Answers(inPlace_.Engine(), questions_), Answers(rebuilt_.Engine(), questions_));
  }
  void Learn(const std::u16string& word) { Check(word, table_.Add(word)); }
  void Unlearn(const std::u16string& word) { Check(word, table_.TakeBack(word)); }

  TestEngine inPlace_;
  TestEngine rebuilt_;
  LearnedWordsTable table_;
  std::vector<std::u16string> questions_ = {
      u"blorp", u"Blorp", u"blorpp", u"blor",  u"blorq", u"zing",   u"zign", u"Zing", u"house", u"House",
      u"hous",  u"dont",  u"Dont",   u"berlin", u"Berlin", u"mousse", u"zonk", u"zon",  u"the",   u"blorpz"};
};

TEST_F(LearnedInPlaceTest, EachStepGivesTheAnswersOfInstallingTheList) {
  struct Step {
    bool learn;
    std::u16string word;
  };
  // A word reaching two and falling back, spellings of one key coming and
  // going in and out of list order, listed words (only a contraction's key
  // is learned), and a word that goes and comes back at the end of the list.
  const std::vector<Step> steps = {
      {true, u"blorp"},  {true, u"blorp"},  {true, u"Blorp"},  {true, u"Blorp"},  {true, u"zing"},
      {true, u"zing"},   {true, u"blorp"},  {false, u"blorp"}, {false, u"blorp"}, {false, u"blorp"},
      {true, u"blorp"},  {true, u"blorp"},  {true, u"house"},  {true, u"house"},  {true, u"House"},
      {true, u"House"},  {true, u"dont"},   {true, u"dont"},   {true, u"Berlin"}, {true, u"Berlin"},
      {false, u"zing"},  {true, u"zonk"},   {true, u"zonk"},   {false, u"Blorp"}, {false, u"Blorp"},
      {true, u"Blorp"},  {true, u"Blorp"},  {false, u"nope"},  {true, u"blorpz"}, {true, u"blorpz"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + " " + EncodeUtf8(steps[i].word));
    if (steps[i].learn) {
      Learn(steps[i].word);
    } else {
      Unlearn(steps[i].word);
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(inPlace_.Engine().LearnedLexicon().Count(u"blorp"), 20000u);  // blorp and Blorp
}

TEST_F(LearnedInPlaceTest, RandomStepsFromAnInstalledListGiveTheSameAnswers) {
  std::mt19937 random(4711);
  const std::vector<std::u16string> words = {u"blorp", u"Blorp", u"BLORP", u"zing", u"Zing", u"zonk",
                                             u"house", u"House", u"dont",  u"blorpz", u"zign", u"hozse"};
  // Start from an installed list, as after a reload.
  for (int i = 0; i < 12; ++i) table_.Add(words[random() % words.size()]);
  table_ = LearnedWordsTable(table_.List());
  inPlace_.Engine().InstallLearnedWords(EngineList(table_));
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::u16string& word = words[random() % words.size()];
    if (random() % 3 == 0) {
      Unlearn(word);
    } else {
      Learn(word);
    }
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace tesselin
