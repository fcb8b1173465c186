/*
 * Checks Lexicon through its public calls: how Build reads "word count" lines, how casings of one
 * word merge into one entry, and what look-ups, index lists, completions and prefix searches
 * answer. The early tests build a few lines and compare with answers written out by hand. The
 * later ones build from seeded random text and check either that the tables agree with each other
 * or that the answers match an ordered map filled from the same lines. Entries are named by their
 * position in key order, so the helpers turn entry numbers into spellings before lists are
 * compared.
 */
#include "engine/Lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <span>
#include <string>

#include "common/Utf8.h"
#include "engine/CharCase.h"

namespace tesselin {
namespace {

std::vector<std::u16string> Keys(const Lexicon& lexicon) {
  std::vector<std::u16string> keys;
  for (uint32_t i = 0; i < lexicon.Size(); ++i) keys.emplace_back(lexicon.KeyOf(i));
  return keys;
}

// Keeps the order of the given entries, so a comparison checks the order of an index list as well
// as its members.
std::vector<std::u16string> KeysOf(const Lexicon& lexicon, std::span<const uint32_t> entries) {
  std::vector<std::u16string> keys;
  for (uint32_t e : entries) keys.emplace_back(lexicon.KeyOf(e));
  return keys;
}

using Completions = std::vector<std::pair<std::u16string, uint32_t>>;

// The two lines add up to 500 + 20 = 520, and a count look-up in any casing finds that sum.
// ExactCase is stricter: it accepts just the spellings that stood on a line, so "BERLIN" has a
// count but is no exact case.
TEST(Lexicon, CasingsOfOneWordShareAnEntry) {
  Lexicon lexicon;
  lexicon.Build(u"Berlin 500\nberlin 20\n");
  ASSERT_EQ(lexicon.Size(), 1u);
  EXPECT_EQ(lexicon.KeyOf(0), u"berlin");
  EXPECT_EQ(lexicon.Count(u"berlin"), 520u);
  EXPECT_EQ(lexicon.Count(u"BERLIN"), 520u);
  EXPECT_EQ(lexicon.TotalCount(), 520u);
  EXPECT_EQ(lexicon.DisplayForm(u"berlin"), u"Berlin");
  EXPECT_TRUE(lexicon.ExactCase(u"Berlin"));
  EXPECT_TRUE(lexicon.ExactCase(u"berlin"));
  EXPECT_FALSE(lexicon.ExactCase(u"BERLIN"));
  EXPECT_FALSE(lexicon.ExactCase(u"berliN"));
}

TEST(Lexicon, SingleSpellingIsTheOnlyExactCase) {
  Lexicon lexicon;
  lexicon.Build(u"USA 900\n");
  EXPECT_EQ(lexicon.KeyOf(0), u"usa");
  EXPECT_EQ(lexicon.Count(u"Usa"), 900u);
  EXPECT_EQ(lexicon.DisplayForm(u"usa"), u"USA");
  EXPECT_TRUE(lexicon.ExactCase(u"USA"));
  EXPECT_FALSE(lexicon.ExactCase(u"Usa"));
  // The lower-case key is no exact case either, unless a line spells the word that way.
  EXPECT_FALSE(lexicon.ExactCase(u"usa"));
}

// Counts are compared line by line, not summed first. With apple 5, Apple 9 and APPLE 9, the 9
// beats the 5, and Apple wins the tie because its line comes earlier.
TEST(Lexicon, PreferredCasingIsTheMostCountedLineFirstOnTies) {
  struct Case {
    const char16_t* text;
    const char16_t* display;
  } cases[] = {
      {u"Apple 5\napple 5\n", u"Apple"},
      {u"apple 5\nApple 5\n", u"apple"},
      {u"apple 5\nApple 9\nAPPLE 9\n", u"Apple"},
      {u"berlin 500\nBerlin 20\n", u"berlin"},
      {u"ÄRGER 3\nÄrger 7\n", u"Ärger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(EncodeUtf8(c.text)));
    Lexicon lexicon;
    lexicon.Build(c.text);
    ASSERT_EQ(lexicon.Size(), 1u);
    const std::u16string key(lexicon.KeyOf(0));
    EXPECT_EQ(lexicon.DisplayForm(key), c.display);
    EXPECT_TRUE(lexicon.ExactCase(c.display));
  }
  // Every line's spelling stays an exact case, whichever is preferred.
  Lexicon lexicon;
  lexicon.Build(u"apple 5\nApple 9\nAPPLE 9\n");
  for (const char16_t* spelling : {u"apple", u"Apple", u"APPLE"}) EXPECT_TRUE(lexicon.ExactCase(spelling));
  EXPECT_FALSE(lexicon.ExactCase(u"aPPLE"));
}

// The word runs to the first space and the digits right after that space are its count; what
// follows the digits is ignored up to the line feed. So "word 12abc 99" counts 12, and "word\t5 7"
// lists the word "word\t5" with count 7. A line with an empty word or without a digit after the
// space adds nothing.
TEST(Lexicon, LineFormat) {
  const std::u16string longWord(Lexicon::kMaxWordLength, u'x');
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string word;
    // Kept apart from the count, because a count of 0 does not tell a missing word from one listed
    // as "word 0".
    bool present;
    uint32_t count;
  } cases[] = {
      {"plain", u"word 5", u"word", true, 5},
      {"no count", u"word\n", u"word", false, 0},
      {"tab only", u"word\t5\n", u"word", false, 0},
      {"tab belongs to the word", u"word\t5 7\n", u"word\t5", true, 7},
      {"leading space", u" word 5\n", u"word", false, 0},
      {"nothing after the space", u"word \n", u"word", false, 0},
      {"space at end of text", u"word ", u"word", false, 0},
      {"non-digit after the space", u"word x5\n", u"word", false, 0},
      {"sign is not a digit", u"word -5\n", u"word", false, 0},
      {"second space", u"word  5\n", u"word", false, 0},
      {"CR LF", u"word 5\r\nnext 6\r\n", u"next", true, 6},
      {"rest of line ignored", u"word 12abc 99\n", u"word", true, 12},
      {"zero count", u"word 0\n", u"word", true, 0},
      {"leading zeros", u"word 007\n", u"word", true, 7},
      {"largest count", u"word 4294967295\n", u"word", true, 0xFFFFFFFFu},
      {"count beyond 32 bits saturates", u"word 4294967296\n", u"word", true, 0xFFFFFFFFu},
      {"very long count saturates", u"word 99999999999999999999999999\n", u"word", true, 0xFFFFFFFFu},
      {"word of the longest length", longWord + u" 3\n", longWord, true, 3},
      {"longer word is skipped", longWord + u"x 3\n", longWord + u"x", false, 0},
      {"last line without LF", u"a 1\nword 9", u"word", true, 9},
      {"empty lines", u"\n\nword 4\n\n", u"word", true, 4},
      {"punctuation kept in the word", u"don't 8\n", u"don't", true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lexicon lexicon;
    lexicon.Build(c.text);
    EXPECT_EQ(lexicon.Contains(c.word), c.present);
    EXPECT_EQ(lexicon.Count(c.word), c.count);
  }
}

// The two lines of "a" would sum to 8589934000, which is held at 4294967295. The total adds the
// held entry counts in 64 bits and so goes past the 32-bit limit, to 4294967305.
TEST(Lexicon, SummedCountsSaturate) {
  Lexicon lexicon;
  lexicon.Build(u"a 4294967000\nA 4294967000\nb 10\n");
  EXPECT_EQ(lexicon.Count(u"a"), 0xFFFFFFFFu);
  EXPECT_EQ(lexicon.TotalCount(), 0xFFFFFFFFull + 10);
}

// Order goes by the value of the code units, not by a language's alphabet, so "äpfel" comes after
// "zebra". "ABCDEF" sorts by its lower-cased key, between "abcd" and "abcdefe".
TEST(Lexicon, EntriesSortedByCodeUnitsShorterPrefixFirst) {
  Lexicon lexicon;
  lexicon.Build(u"abcd 1\nabc 1\nb 1\nabcdefg 1\nABCDEF 2\nabd 1\nZebra 1\näpfel 1\na 1\nabcdefe 1\nab 1\n");
  const std::vector<std::u16string> expected = {u"a",       u"ab",      u"abc",   u"abcd", u"abcdef",
                                                u"abcdefe", u"abcdefg", u"abd",   u"b",    u"zebra",
                                                u"äpfel"};
  EXPECT_EQ(Keys(lexicon), expected);
  EXPECT_EQ(lexicon.DisplayForm(u"abcdef"), u"ABCDEF");
  for (const auto& key : expected) EXPECT_TRUE(lexicon.Contains(key));
  // Three listed keys begin with "abcde", but a shared start is not an entry.
  EXPECT_FALSE(lexicon.Contains(u"abcde"));
  EXPECT_FALSE(lexicon.Contains(u""));
}

// Each list holds the keys of one start and one length, in the order their first lines came and
// not in key order: "box" stands before "bit". The later line "Bat 3" adds to the count of "bat"
// but does not move it.
TEST(Lexicon, IndexesFollowTheFirstLineOfEachWord) {
  Lexicon lexicon;
  lexicon.Build(u"bat 1\nbox 1\nb 1\nbit 1\nBat 3\nbo 2\nboa 1\ncat 1\n");
  using Keys = std::vector<std::u16string>;
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstLetter(u'b', 3)), (Keys{u"bat", u"box", u"bit", u"boa"}));
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstLetter(u'B', 3)), (Keys{u"bat", u"box", u"bit", u"boa"}));
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstLetter(u'b', 1)), Keys{u"b"});
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstTwo(u'b', u'o', 3)), (Keys{u"box", u"boa"}));
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstTwo(u'B', u'O', 2)), Keys{u"bo"});
  EXPECT_TRUE(lexicon.EntriesByFirstTwo(u'b', u'o', 1).empty());
  EXPECT_TRUE(lexicon.EntriesByFirstLetter(u'b', 4).empty());
  EXPECT_TRUE(lexicon.EntriesByFirstLetter(u'd', 3).empty());
  EXPECT_TRUE(lexicon.EntriesByFirstLetter(u'b', 100000).empty());
  // A length of 259 must not be cut to eight bits: that would make it 3 and bring up "cat".
  EXPECT_TRUE(lexicon.EntriesByFirstTwo(u'c', u'a', 3 + 256).empty());
}

// The masks and widths run parallel to the entries, so the order is asserted before they are read
// by position. A width is the number of binary digits in the count: 5 gives 3, 300 gives 9 and 0
// gives 0.
TEST(Lexicon, IndexListsCarryEachKeysLettersAndCountWidth) {
  Lexicon lexicon;
  lexicon.Build(u"banana 5\nbÄrbel 300\nbistro 1\nbanane 0\n");
  const Lexicon::IndexList list = lexicon.ListByFirstLetter(u'b', 6);
  ASSERT_EQ(KeysOf(lexicon, list.entries), (std::vector<std::u16string>{u"banana", u"bärbel", u"bistro", u"banane"}));
  const auto bit = [](char16_t ch) { return 1u << LetterIndex(ch); };
  EXPECT_EQ(list.letterMasks[1], bit(u'b') | bit(u'\u00E4') | bit(u'r') | bit(u'e') | bit(u'l'));
  EXPECT_EQ((std::vector<int>{list.countWidths[0], list.countWidths[1], list.countWidths[2], list.countWidths[3]}),
            (std::vector<int>{3, 9, 1, 0}));
  // The letters a key holds twice or more.
  ASSERT_NE(list.repeatMasks, nullptr);
  EXPECT_EQ(list.repeatMasks[0], bit(u'a') | bit(u'n'));
  EXPECT_EQ(list.repeatMasks[1], bit(u'b'));
  EXPECT_EQ(list.repeatMasks[2], 0u);
  EXPECT_EQ(list.repeatMasks[3], bit(u'a') | bit(u'n'));
  // Two-letter lists do not carry them.
  EXPECT_EQ(lexicon.ListByFirstTwo(u'b', u'a', 6).repeatMasks, nullptr);
}

// Entry numbers follow key order, so "naïve" is 0 and "straße" is 1 although its line came first.
// Numbers past the end give an empty key, a zero count and an empty mask.
TEST(Lexicon, DirectAccess) {
  Lexicon lexicon;
  lexicon.Build(u"Straße 7\nnaïve 2\n");
  ASSERT_EQ(lexicon.Size(), 2u);
  EXPECT_EQ(lexicon.KeyOf(1), u"straße");
  EXPECT_EQ(lexicon.CountOf(1), 7u);
  EXPECT_EQ(lexicon.LetterMaskOf(1), (1u << 18) | (1u << 19) | (1u << 17) | (1u << 0) | (1u << 29) | (1u << 4));
  EXPECT_EQ(lexicon.LetterMaskOf(0), (1u << 13) | (1u << 0) | (1u << 30) | (1u << 21) | (1u << 4));
  EXPECT_EQ(lexicon.KeyOf(2), u"");
  EXPECT_EQ(lexicon.CountOf(2), 0u);
  EXPECT_EQ(lexicon.LetterMaskOf(0xFFFFFFFFu), 0u);
}

// A word that is not found comes back unchanged. "BERLIN" is such a word, as DisplayForm does not
// lower-case its argument; callers have to do that first.
TEST(Lexicon, DisplayFormTakesTheLowerCasedWord) {
  Lexicon lexicon;
  lexicon.Build(u"Berlin 5\nhaus 3\n");
  EXPECT_EQ(lexicon.DisplayForm(u"berlin"), u"Berlin");
  EXPECT_EQ(lexicon.DisplayForm(u"haus"), u"haus");
  EXPECT_EQ(lexicon.DisplayForm(u"absent"), u"absent");
  EXPECT_EQ(lexicon.DisplayForm(u"BERLIN"), u"BERLIN");
}

// Ties go by key and not by line order: "them", "then" and "there" all have 20, so the third place
// after "the" and "they" goes to "them", though "then" was listed earlier. The keys come back
// lower-cased, and asking for more than there are gives those there are.
TEST(Lexicon, CompletionsByPrefix) {
  Lexicon lexicon;
  lexicon.Build(u"the 50\nthen 20\nThere 20\nthey 30\nthem 20\ntheory 5\nother 100\nth 1\n");
  struct Case {
    const char* name;
    std::u16string_view prefix;
    size_t n;
    Completions expected;
  } cases[] = {
      {"highest first, ties alphabetical", u"the", 3, {{u"the", 50}, {u"they", 30}, {u"them", 20}}},
      {"all of them",
       u"th",
       10,
       {{u"the", 50}, {u"they", 30}, {u"them", 20}, {u"then", 20}, {u"there", 20}, {u"theory", 5}, {u"th", 1}}},
      {"prefix is lower-cased", u"THE", 2, {{u"the", 50}, {u"they", 30}}},
      {"prefix itself included", u"th", 1, {{u"the", 50}}},
      {"one word", u"theo", 5, {{u"theory", 5}}},
      {"no match", u"x", 3, {}},
      {"past the last key", u"zzz", 3, {}},
      {"longer than every key", u"theoryx", 3, {}},
      {"n = 0", u"the", 0, {}},
      {"empty prefix matches all", u"", 2, {{u"other", 100}, {u"the", 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lexicon.CompletionsByPrefix(c.prefix, c.n), c.expected);
  }
  EXPECT_EQ(lexicon.CompletionsByPrefix(std::u16string(Lexicon::kMaxWordLength + 1, u't'), 3), Completions{});
}

// Hundreds of keys of equal count with one just above them far into the run:
// the walk may pass over stretches of keys, but never one that holds a
// higher count, and on ties the alphabetically first keys stay.
TEST(Lexicon, CompletionsOverLongRunsOfEqualCounts) {
  std::u16string text;
  // Three digits with leading zeros, such as "w007", so that key order is the order of the
  // numbers.
  auto name = [](int i) {
    std::u16string key = u"w";
    for (int unit : {i / 100, i / 10 % 10, i % 10}) key.push_back(static_cast<char16_t>(u'0' + unit));
    return key;
  };
  for (int i = 0; i < 300; ++i) text += name(i) + (i == 250 ? u" 11\n" : u" 10\n");
  Lexicon lexicon;
  lexicon.Build(text);
  EXPECT_EQ(lexicon.CompletionsByPrefix(u"w", 1), (Completions{{u"w250", 11}}));
  EXPECT_EQ(lexicon.CompletionsByPrefix(u"w", 3), (Completions{{u"w250", 11}, {u"w000", 10}, {u"w001", 10}}));
  // The higher count of "w250" lies outside this run and must not show in its answer.
  EXPECT_EQ(lexicon.CompletionsByPrefix(u"w1", 2), (Completions{{u"w100", 10}, {u"w101", 10}}));
  EXPECT_EQ(lexicon.CompletionsByPrefix(u"w2", 2), (Completions{{u"w250", 11}, {u"w200", 10}}));
}

// The second text shares no word with the first, so an entry, spelling, index list or total left
// over from the first Build would show.
TEST(Lexicon, BuildReplacesEverything) {
  Lexicon lexicon;
  lexicon.Build(u"Berlin 5\nberlin 3\nbat 1\n");
  lexicon.Build(u"cat 2\n");
  EXPECT_FALSE(lexicon.Contains(u"berlin"));
  EXPECT_FALSE(lexicon.ExactCase(u"Berlin"));
  EXPECT_EQ(lexicon.Size(), 1u);
  EXPECT_EQ(lexicon.TotalCount(), 2u);
  EXPECT_TRUE(lexicon.EntriesByFirstLetter(u'b', 3).empty());
  EXPECT_EQ(KeysOf(lexicon, lexicon.EntriesByFirstLetter(u'c', 3)), std::vector<std::u16string>{u"cat"});
  lexicon.Build(u"");
  EXPECT_TRUE(lexicon.Empty());
  EXPECT_EQ(lexicon.TotalCount(), 0u);
}

// Whatever the text, the tables stay consistent: keys strictly ascending and
// found again, counts adding up, every entry in the indexes exactly once.
TEST(Lexicon, RandomTextKeepsTablesConsistent) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(4000, '\0');
    for (auto& b : bytes) {
      const unsigned r = random() % 16;
      // Out of 16 draws, 3 give a space, 2 a line feed, 3 a digit, 5 a letter from a to d and 3
      // any byte. That makes many valid lines and repeated words, mixed with broken lines and
      // malformed UTF-8.
      b = r < 3 ? ' ' : r < 5 ? '\n' : r < 8 ? static_cast<char>('0' + random() % 10)
                                   : r < 13 ? static_cast<char>('a' + random() % 4)
                                            : static_cast<char>(random());
    }
    Lexicon lexicon;
    lexicon.Build(DecodeUtf8(bytes));
    uint64_t sum = 0;
    for (uint32_t i = 0; i < lexicon.Size(); ++i) {
      const std::u16string_view key = lexicon.KeyOf(i);
      if (i > 0) {
        ASSERT_LT(lexicon.KeyOf(i - 1), key);
      }
      ASSERT_EQ(lexicon.Count(key), lexicon.CountOf(i));
      ASSERT_TRUE(lexicon.ExactCase(lexicon.DisplayForm(std::u16string(key))));
      sum += lexicon.CountOf(i);
      const auto& list = lexicon.EntriesByFirstLetter(key[0], key.size());
      ASSERT_EQ(std::count(list.begin(), list.end(), i), 1);
      // A key of one unit has no second letter, so it is looked for in the first-letter lists
      // alone.
      if (key.size() >= 2) {
        const auto& two = lexicon.EntriesByFirstTwo(key[0], key[1], key.size());
        ASSERT_EQ(std::count(two.begin(), two.end(), i), 1);
      }
    }
    EXPECT_EQ(sum, lexicon.TotalCount());
    // Without entries the loop above would check nothing and the round would pass unnoticed.
    EXPECT_GT(lexicon.Size(), 0u);
  }
}

// Thousands of words over a tiny alphabet share long prefixes across many
// search blocks; every look-up is checked against a plain ordered map.
TEST(Lexicon, LargeListAgreesWithAnOrderedMap) {
  const char16_t alphabet[] = {u'a', u'B', u'b', 0x00C4, 0x00E4, u'\0', 0x0100, 0xFFFF};
  std::mt19937 random(99);
  std::u16string text;
  std::map<std::u16string, uint64_t> reference;
  for (int line = 0; line < 20000; ++line) {
    std::u16string word;
    const size_t length = 1 + random() % 12;
    // The first six units come from a, B and b, which leaves two letters once lower-cased and so
    // at most 64 different six-unit starts. From the seventh unit on, NUL, U+FFFF and letters
    // outside ASCII can occur too.
    for (size_t i = 0; i < length; ++i) word.push_back(alphabet[random() % (i < 6 ? 3 : 8)]);
    const uint32_t count = random() % 50;
    text += word + u" " + std::u16string(1, u'0' + count / 10) + std::u16string(1, u'0' + count % 10) + u"\n";
    // All the lines together add up to less than a million, so no sum reaches the 32-bit limit and
    // the map needs no saturation of its own.
    reference[ToLower(word)] += count;
  }
  // Prefixes ending in U+FFFF have no successor of the same length.
  for (const std::u16string word : {u"aaaaaa\uFFFF", u"aaaaaa\uFFFFb", u"aaaaaa\uFFFF\uFFFF", u"aaaaab\u0100"}) {
    text += word + u" 7\n";
    // Stored without ToLower, so the map agrees with the lexicon only as long as lower-casing
    // leaves U+0100 and U+FFFF as they are.
    reference[word] += 7;
  }
  Lexicon lexicon;
  lexicon.Build(text);
  ASSERT_EQ(lexicon.Size(), reference.size());
  uint32_t i = 0;
  for (const auto& [word, count] : reference) {
    // The map also orders its keys by code unit, so walking it in step with the entry numbers
    // checks the sorting of the whole table.
    ASSERT_EQ(lexicon.KeyOf(i++), word);
    ASSERT_EQ(lexicon.Count(word), count);
    std::u16string longer = word + u"a";
    ASSERT_EQ(lexicon.Contains(longer), reference.count(longer) == 1);
    std::u16string shorter = word.substr(0, word.size() - 1);
    ASSERT_EQ(lexicon.Contains(shorter), reference.count(shorter) == 1);
  }

  // The longest start of a word that begins some key, and the count of a
  // listed word: checked against every key, for listed and unlisted words.
  for (int probe = 0; probe < 300; ++probe) {
    std::u16string word;
    // Probes have up to 14 units and listed words at most 12, so some probes are longer than every
    // key.
    const size_t length = 1 + random() % 14;
    for (size_t i = 0; i < length; ++i) word.push_back(ToLower(alphabet[random() % (i < 6 ? 3 : 8)]));
    size_t longest = 0;
    for (const auto& entry : reference) {
      const std::u16string& key = entry.first;
      const auto [w, k] = std::mismatch(word.begin(), word.end(), key.begin(), key.end());
      longest = std::max(longest, static_cast<size_t>(w - word.begin()));
    }
    ASSERT_EQ(lexicon.LongestKeyPrefix(word), longest) << EncodeUtf8(word);
    const auto listed = reference.find(word);
    // ListedCount returns no value for an unlisted word, which keeps it apart from a listed word
    // whose count is 0; Count gives 0 for both.
    ASSERT_EQ(lexicon.ListedCount(word), listed == reference.end() ? std::nullopt
                                                                    : std::optional<uint32_t>(listed->second));
    // Narrowed unit by unit, the run of keys that begin with the word's first
    // units; the count looked up within each run.
    Lexicon::EntryRange range = lexicon.AllEntries();
    for (size_t units = 0; units <= word.size(); ++units) {
      const std::u16string start = word.substr(0, units);
      // If no key begins with this start, first and end are both the place where such a key would
      // stand. The empty range from the lexicon has to lie at that same place.
      const auto first = reference.lower_bound(start);
      auto end = first;
      while (end != reference.end() && end->first.starts_with(start)) ++end;
      ASSERT_EQ(range.begin, std::distance(reference.begin(), first)) << EncodeUtf8(start);
      ASSERT_EQ(range.end, std::distance(reference.begin(), end)) << EncodeUtf8(start);
      if (range.Empty()) break;
      ASSERT_EQ(lexicon.ListedCountIn(range, word), lexicon.ListedCount(word)) << EncodeUtf8(start);
      // NarrowByUnit expects a range whose keys already share the first units of the word, so the
      // units are added one at a time from the left. The check stops it before reading past the
      // end of the word.
      if (units < word.size()) range = lexicon.NarrowByUnit(range, units, word[units]);
    }
  }
  EXPECT_EQ(lexicon.LongestKeyPrefix(u""), 0u);
  EXPECT_EQ(lexicon.LongestKeyPrefix(u"zzz"), 0u);

  // Completions: all keys with the prefix, highest count first, then key order.
  for (const std::u16string prefix : {u"", u"a", u"ab", u"bba", u"aab\u00e4", u"\uFFFF", u"aaaaaa\uFFFF", u"aaaaaa\uFFFF\uFFFF", u"aaaaa"}) {
    Completions expected;
    for (const auto& [word, count] : reference) {
      if (word.starts_with(prefix)) expected.emplace_back(word, static_cast<uint32_t>(count));
    }
    // The map hands over the words in key order and a stable sort keeps that order among equal
    // counts, which is the tie rule of the completions.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t n : {size_t{1}, size_t{5}, size_t{100000}}) {
      Completions top(expected.begin(), expected.begin() + std::min(n, expected.size()));
      EXPECT_EQ(lexicon.CompletionsByPrefix(prefix, n), top) << n;
    }
  }
}

}  // namespace
}  // namespace tesselin
