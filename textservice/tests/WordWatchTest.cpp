/*
 * Tests how words are judged once typing moves past them. WatchKeptWord follows a word the user
 * kept and reports it for learning when it is finished unchanged; CountTypedWord counts unknown
 * words and reports one at its third finish. Both work from successive snapshots of the text
 * before the caret and the word at the caret, so the fixture replays typing one refresh at a time.
 */
#include "textservice/WordWatch.h"

#include <gtest/gtest.h>

#include <set>

namespace tesselin {
namespace {

TEST(WatchKeptWord, LearnsAFinishedKeptWordOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    bool learnOnFinish;
    std::u16string before;
    // The word at the caret, empty once the caret is past it.
    std::u16string decisionWord;
    bool learned;
    bool staysActive;
  };
  const Case cases[] = {
      {"finished with a space", true, u"I typed teh ", u"", true, false},
      {"finished with a comma", true, u"teh,", u"", true, false},
      {"finished by a digit is an edit", true, u"teh1", u"", false, false},
      {"capitalisation only: nothing learned", false, u"teh ", u"", false, false},
      {"edited into another word", true, u"tehx", u"tehx", false, false},
      {"still at the caret", true, u"teh", u"teh", false, true},
      {"gone without being finished", true, u"abc ", u"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptWord kept{true, u"teh", c.learnOnFinish};
    // Both start true, so a false afterwards shows that the call itself cleared them.
    bool replace = true, replaceIgnoring = true;
    const auto learn = WatchKeptWord(kept, c.before, c.decisionWord, replace, replaceIgnoring);
    EXPECT_EQ(learn.has_value(), c.learned);
    if (learn) {
      EXPECT_EQ(*learn, u"teh");
    }
    // The call updates the kept word in place: it stays active only in the row where "teh" is
    // still at the caret, and ends whether or not it was learned.
    EXPECT_EQ(kept.active, c.staysActive);
    // While the word is kept, nothing may correct it again.
    EXPECT_EQ(replace, !c.staysActive);
    EXPECT_EQ(replaceIgnoring, !c.staysActive);
  }
}

TEST(WatchKeptWord, DoesNothingWithoutAKeptWord) {
  KeptWord kept;
  bool replace = true, replaceIgnoring = true;
  EXPECT_FALSE(WatchKeptWord(kept, u"teh ", u"", replace, replaceIgnoring).has_value());
  EXPECT_TRUE(replace);
}

class CountTypedWordTest : public ::testing::Test {
 protected:
  // Types a word letter by letter and then the finishing character, as the
  // refreshes would see it.
  FinishedWords::Outcome TypeWord(const std::u16string& word, char16_t finish = u' ') {
    FinishedWords::Outcome last;
    // "qwz" gives the refreshes "q", "qw" and "qwz", then one with no word after the finishing
    // character.
    for (size_t n = 1; n <= word.size(); ++n) {
      text += word[n - 1];
      Refresh(word.substr(0, n));
    }
    text += finish;
    return Refresh(u"");
  }
  FinishedWords::Outcome Refresh(const std::u16string& word) {
    return words.CountTypedWord(text, word, false, isUnknown);
  }

  // The beginnings of "qwzx" are listed too, so the word is unknown at each letter, as a
  // half-typed word would be.
  std::set<std::u16string> unknown{u"qwzx", u"qwz", u"qw", u"q"};
  // Looks the word up at the time of the call, so a test can make a word known halfway by erasing
  // it from the set.
  FinishedWords::UnknownTest isUnknown = [this](std::u16string_view w) {
    return unknown.count(std::u16string(w)) > 0;
  };
  FinishedWords words;
  // Grows over the whole test, so each word follows the earlier ones as in a real document.
  std::u16string text;
};

TEST_F(CountTypedWordTest, AnUnknownWordTypedThreeTimesIsLearnedOnTheThird) {
  EXPECT_FALSE(TypeWord(u"qwzx").learnWord.has_value());
  EXPECT_EQ(words.TypedCount(u"qwzx"), 1);
  EXPECT_FALSE(TypeWord(u"qwzx").learnWord.has_value());
  const auto third = TypeWord(u"qwzx");
  ASSERT_TRUE(third.learnWord.has_value());
  EXPECT_EQ(*third.learnWord, u"qwzx");
  // Learning takes the word out of the counts, which went 1, 2 and then back to 0.
  EXPECT_EQ(words.TypedCount(u"qwzx"), 0);
}

TEST_F(CountTypedWordTest, KnownWordsDigitsAndReplacedWordsDoNotCount) {
  TypeWord(u"hello");
  EXPECT_EQ(words.CountedWords(), 0u);
  TypeWord(u"qwzx", u'7');  // a digit continues, it does not finish
  EXPECT_EQ(words.TypedCount(u"qwzx"), 0);
  // A word the decision would replace is not a learning candidate.
  text += u"qwzx";
  // The third argument says that the decision would replace the word; the space that follows then
  // finds nothing to count.
  words.CountTypedWord(text, u"qwzx", true, isUnknown);
  text += u' ';
  Refresh(u"");
  EXPECT_EQ(words.TypedCount(u"qwzx"), 0);
}

TEST_F(CountTypedWordTest, AWordNoLongerUnknownLeavesTheCounts) {
  TypeWord(u"qwzx");
  EXPECT_EQ(words.TypedCount(u"qwzx"), 1);
  text += u"qwzx";
  // Seen as unknown while it is typed, but known by the time the space finishes it: that finish
  // removes the earlier count of 1 instead of raising it to 2.
  Refresh(u"qwzx");
  unknown.erase(u"qwzx");  // learned elsewhere meanwhile
  text += u' ';
  Refresh(u"");
  EXPECT_EQ(words.TypedCount(u"qwzx"), 0);
}

TEST_F(CountTypedWordTest, FinishedWordsGoToTheRecentWordsWhileTracked) {
  EXPECT_FALSE(TypeWord(u"hello").recentWord.has_value());
  // Off by default, so "hello" before it reported no recent word.
  words.trackFinishedWords = true;
  const auto outcome = TypeWord(u"world");
  ASSERT_TRUE(outcome.recentWord.has_value());
  EXPECT_EQ(*outcome.recentWord, u"world");
  // A digit after the word still ends it for the language chooser.
  EXPECT_TRUE(TypeWord(u"abc", u'1').recentWord.has_value());
}

}  // namespace
}  // namespace tesselin
