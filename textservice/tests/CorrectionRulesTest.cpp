/*
 * Checks two decisions about the word at the caret: whether a key may replace it with the shown
 * choice, and whether the word grew by more than the keys typed can explain. The first is a plain
 * function of its query. The second keeps the last seen word and the count of typed characters
 * between calls, and updates both, so the order of calls matters.
 */
#include "textservice/CorrectionRules.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(KeyReplacesWord, Table) {
  struct Case {
    const char* name;
    // In order: the action, its character, the letters typed, the word, whether its range is
    // known, whether the choice may replace it, whether the choice is a completion, and the
    // choice.
    KeyReplacementQuery query;
    bool replaces;
  };
  // The letter count guards against a word that is not the one just typed: 7 letters against a
  // word of 5 refuses, while 5, 2 and 0 pass. A Ctrl tap goes ahead with the replace flag off,
  // because the user asked for the choice directly.
  const Case cases[] = {
      {"space with replace", {KeyAction::Space, u' ', 3, u"teh", true, true, false, u"the"}, true},
      {"space without replace", {KeyAction::Space, u' ', 3, u"teh", true, false, false, u"the"},
       false},
      {"seven letters typed, five-letter word",
       {KeyAction::Space, u' ', 7, u"abcde", true, true, false, u"abcdf"}, false},
      {"five letters, five-letter word",
       {KeyAction::Space, u' ', 5, u"abcde", true, true, false, u"abcdf"}, true},
      {"word longer than the letters typed",
       {KeyAction::Space, u' ', 2, u"abcde", true, true, false, u"abcdf"}, true},
      {"no letters counted", {KeyAction::Space, u' ', 0, u"teh", true, true, false, u"the"}, true},
      {"no word range", {KeyAction::Space, u' ', 3, u"teh", false, true, false, u"the"}, false},
      {"choice equals the word", {KeyAction::Space, u' ', 3, u"the", true, true, false, u"the"},
       false},
      {"empty choice", {KeyAction::Space, u' ', 3, u"teh", true, true, false, u""}, false},
      {"Ctrl tap ignores replace",
       {KeyAction::ControlTap, u' ', 3, u"teh", true, false, false, u"there"}, true},
      {"comma ends a completion",
       {KeyAction::Mark, u',', 3, u"hou", true, true, true, u"house"}, true},
      {"full stop does not end a completion",
       {KeyAction::Mark, u'.', 3, u"hou", true, true, true, u"house"}, false},
      {"colon does not end a completion",
       {KeyAction::Mark, u':', 3, u"hou", true, true, true, u"house"}, false},
      {"full stop ends a correction", {KeyAction::Mark, u'.', 3, u"teh", true, true, false, u"the"},
       true},
      {"a character that is no mark", {KeyAction::Mark, u'/', 3, u"teh", true, true, false, u"the"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyReplacesWord(c.query), c.replaces);
  }
}

TEST(GrewFasterThanTyped, SeesTextThatArrivedWithoutKeys) {
  SeenWord seen;
  // Passed by reference: a comparison uses the count up and sets it to 0, so the test sets it
  // again before the next step.
  int32_t run = 0;
  // The first refresh has nothing to compare with.
  EXPECT_FALSE(GrewFasterThanTyped(seen, run, u"a", false));
  run = 1;
  // From "a" to "ab" is one letter for one key, so nothing is suspicious.
  EXPECT_FALSE(GrewFasterThanTyped(seen, run, u"ab", false));
  EXPECT_EQ(run, 0);
  // One key, but five more letters (an autocomplete).
  run = 1;
  EXPECT_TRUE(GrewFasterThanTyped(seen, run, u"abcdefg", false));
  EXPECT_EQ(run, 0);
  // The same growth on the kept word is not suspicious.
  SeenWord keptSeen{u"ab", true};
  run = 1;
  EXPECT_FALSE(GrewFasterThanTyped(keptSeen, run, u"abcdefg", true));
  // Keys typed ahead of the document: a burst of two letters for two keys is fine.
  SeenWord burst{u"ab", true};
  run = 2;
  EXPECT_FALSE(GrewFasterThanTyped(burst, run, u"abcd", false));
  // A shrinking word keeps the run.
  SeenWord shrink{u"abcd", true};
  run = 3;
  EXPECT_FALSE(GrewFasterThanTyped(shrink, run, u"ab", false));
  EXPECT_EQ(run, 3);
  // The seen word still follows the document down, so the next growth is measured from "ab" and
  // not from "abcd".
  EXPECT_EQ(shrink.word, u"ab");
}

}  // namespace
}  // namespace tesselin
