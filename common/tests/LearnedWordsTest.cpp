#include "common/LearnedWords.h"
#include "common/LearnedWordsTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "common/tests/LearnedWordsLineModel.h"

namespace tesselin {
namespace {

struct FileCase {
  const char* name;
  std::string bytes;
  LearnedWordsList expected;
};

TEST(LearnedWordsGrammar, FilesDenoteLists) {
  const FileCase cases[] = {
      {"take-back cancels one line", "hello\nhello\n-hello\nteh\n", {{u"hello", 1}, {u"teh", 1}}},
      {"one more line learns", "hello\nhello\n-hello\nteh\nhello\n", {{u"hello", 2}, {u"teh", 1}}},
      {"last line without line feed counts", "hello\nhello", {{u"hello", 2}}},
      {"carriage return before line feed", "hello\r\nhello\r\n", {{u"hello", 2}}},
      {"only one carriage return removed", "hello\r\r\n", {}},
      {"byte-order mark line ignored", "\xEF\xBB\xBFhello\nhello\n", {{u"hello", 1}}},
      {"one character ignored", "a\n", {}},
      {"two characters count", "ab\n", {{u"ab", 1}}},
      {"31 characters count", std::string(31, 'x') + "\n", {{std::u16string(31, u'x'), 1}}},
      {"32 characters ignored", std::string(32, 'x') + "\n", {}},
      {"space ignored", "two words\n", {}},
      {"digits and hyphens only ignored", "12-34\n--\n", {}},
      {"digits with a letter count", "b2b\nx-1\n", {{u"b2b", 1}, {u"x-1", 1}}},
      {"empty lines ignored", "\n\nok\n\n", {{u"ok", 1}}},
      {"curly and straight apostrophe are one entry", "don\xE2\x80\x99t\ndon't\n", {{u"don't", 2}}},
      {"left curly quote straightened", "\xE2\x80\x98tis\n", {{u"'tis", 1}}},
      {"take-back of unknown word ignored", "-teh\nteh\n", {{u"teh", 1}}},
      {"take-back to zero removes, reappearing goes last", "aa\nbb\n-aa\naa\n", {{u"bb", 1}, {u"aa", 1}}},
      {"take-back with double hyphen ignored", "aa\naa\n--aa\n", {{u"aa", 2}}},
      {"take-back of 32 characters total", "-" + std::string(31, 'y') + "\n" + std::string(31, 'y') + "\n",
       {{std::u16string(31, u'y'), 1}}},
      {"non-ASCII letters", "\xC3\xBC" "ber\n", {{u"\u00FCber", 1}}},
      {"word starting with hyphen ignored", "-\n-a\n", {}},
      {"comparison is exact", "Hello\nhello\n", {{u"Hello", 1}, {u"hello", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseLearnedWords(c.bytes), c.expected);
  }
}

TEST(LearnedWordsGrammar, LearnableWords) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"teh", true},          {u"x", false},          {u"-teh", false},  {u"don\u2019t", true},
      {u"e-mail", true},       {u"42", false},         {u"a b", false},   {std::u16string(31, u'q'), true},
      {std::u16string(32, u'q'), false}, {u"stra\u00DFe", true}, {u"a.b", false}, {u"", false},
  };
  for (const auto& [word, learnable] : cases) {
    SCOPED_TRACE(std::string(word.begin(), word.end()));
    EXPECT_EQ(IsLearnableWord(word), learnable);
  }
}

TEST(LearnedWordsGrammar, LongLogOfAddsAndTakeBacksMatchesLineByLine) {
  // A few words, often taken back to nothing and learned anew, so that the
  // order of first appearance keeps changing; curly and straight quotes mix.
  const char* const words[] = {"teh", "don't", "don\xE2\x80\x99t", "\xE2\x80\x98tis", "qwzx", "b2b",
                               "\xC3\xBC" "ber", "x", "Teh", "aa"};
  std::mt19937 random(19);
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    const unsigned pick = random();
    if (pick % 3 == 0) bytes += '-';
    bytes += words[(pick >> 8) % std::size(words)];
    bytes += (pick >> 16) % 7 == 0 ? "\r\n" : "\n";
  }
  const LearnedWordsList parsed = ParseLearnedWords(bytes);
  EXPECT_EQ(parsed, ApplyLinesOneByOne(bytes));
  EXPECT_FALSE(parsed.empty());
}

TEST(LearnedWordsList, AddTakeBackAndCount) {
  LearnedWordsList list;
  AddLearnedWord(list, u"teh");
  AddLearnedWord(list, u"don\u2019t");
  AddLearnedWord(list, u"teh");
  EXPECT_EQ(LearnedCount(list, u"teh"), 2);
  EXPECT_EQ(LearnedCount(list, u"don't"), 1);
  EXPECT_EQ(LearnedCount(list, u"don\u2019t"), 1);
  EXPECT_EQ(LearnedCount(list, u"Teh"), 0);
  TakeBackLearnedWord(list, u"teh");
  TakeBackLearnedWord(list, u"teh");
  TakeBackLearnedWord(list, u"unknown");
  EXPECT_EQ(list, (LearnedWordsList{{u"don't", 1}}));
}

// The table against the list functions it stands for: the same list, the
// same counts, and places that rise along the list, through words taken back
// to nothing and learned anew (which puts them at the end).
TEST(LearnedWordsList, TableKeepsTheListTheListFunctionsMake) {
  const std::u16string words[] = {u"teh", u"don't", u"don\u2019t", u"Teh", u"qwzx", u"\u00fcber", u"aa"};
  std::mt19937 random(23);
  LearnedWordsList list;
  LearnedWordsTable table;
  for (int i = 0; i < 3000; ++i) {
    const std::u16string& word = words[random() % std::size(words)];
    LearnedWordsTable::Entry entry;
    if (random() % 3 == 0) {
      TakeBackLearnedWord(list, word);
      entry = table.TakeBack(word);
    } else {
      AddLearnedWord(list, word);
      entry = table.Add(word);
    }
    ASSERT_EQ(entry.count, LearnedCount(list, word)) << i;
    ASSERT_EQ(table.Count(word), LearnedCount(list, word)) << i;
    ASSERT_EQ(table.List(), list) << i;
  }
  // Built from a list, the table holds it at places 0, 1, 2 ...
  ASSERT_GE(list.size(), 2u);
  const LearnedWordsTable rebuilt(list);
  EXPECT_EQ(rebuilt.List(), list);
  EXPECT_EQ(LearnedWordsTable(list).Add(list.back().word).order, list.size() - 1);
  EXPECT_EQ(LearnedWordsTable(list).Add(u"fresh").order, list.size());
}

TEST(LearnedWordsList, RecordLines) {
  EXPECT_EQ(WordRecordLine(u"don\u2019t"), "don't\n");
  EXPECT_EQ(WordRecordLine(u"\u00FCber"), "\xC3\xBC" "ber\n");
  EXPECT_EQ(TakeBackRecordLine(u"teh"), "-teh\n");
}

TEST(LearnedWordsList, SerializeAndParseRoundTrip) {
  const LearnedWordsList list = {{u"teh", 3}, {u"\u00FCber", 1}, {u"don't", 2}, {u"caf\u00E9", 1}};
  const std::string bytes = SerializeLearnedWords(list);
  EXPECT_EQ(bytes, "teh\nteh\nteh\n\xC3\xBC" "ber\ndon't\ndon't\ncaf\xC3\xA9\n");
  EXPECT_EQ(ParseLearnedWords(bytes), list);
  EXPECT_EQ(SerializeLearnedWords({}), "");
}

TEST(LearnedWordsList, ForgetFoldsLatinOneCapitals) {
  LearnedWordsList list = {{u"hello", 2}, {u"\u00FCber", 2}, {u"keep", 3}, {u"\u0444\u043E\u043E", 2},
                           {u"Hello", 1}};
  // Cyrillic capitals are not folded, so the Cyrillic entry stays.
  EXPECT_EQ(RemoveForgottenWords(list, {u"HELLO", u"\u00DCBER", u"\u0424\u041E\u041E"}), 3u);
  EXPECT_EQ(list, (LearnedWordsList{{u"keep", 3}, {u"\u0444\u043E\u043E", 2}}));
  // U+00D7 (multiplication sign) is not a capital: no fold onto U+00F7.
  LearnedWordsList signs = {{u"a\u00F7", 2}};
  EXPECT_EQ(RemoveForgottenWords(signs, {u"A\u00D7"}), 0u);
}

}  // namespace
}  // namespace tesselin
