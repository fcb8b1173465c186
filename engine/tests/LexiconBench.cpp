/*
 * Times building a lexicon from a large generated word list and looking words up in the built one.
 * GeneratedList makes the list and three sets of query words once, on first use, and BuiltLexicon
 * builds one lexicon from that text for the look-up benchmarks to share. Both are fetched before a
 * timing loop starts, so generating the words is not in the measured time, nor is building in that
 * of the look-ups. The fixed seed keeps the input the same between runs of one build, so that
 * their timings can be compared.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/CharCase.h"
#include "engine/Lexicon.h"

namespace tesselin {
namespace {

constexpr size_t kLines = 400000;

// Syllables of English and German words: onset, vowel, coda.
constexpr std::u16string_view kOnsets[] = {u"",   u"",   u"",   u"b",  u"c",  u"d",   u"f",  u"g",  u"h",
                                           u"k",  u"l",  u"m",  u"n",  u"p",  u"r",   u"s",  u"t",  u"v",
                                           u"w",  u"z",  u"st", u"str", u"ch", u"sch", u"sh", u"th", u"tr",
                                           u"pr", u"br", u"gr", u"kl", u"fl", u"bl",  u"sp", u"qu", u"j"};
// A unit listed twice is drawn twice as often: "e" has 2 chances in 20, "ai" has 1. The empty
// strings in the other two tables work the same way.
constexpr std::u16string_view kVowels[] = {u"a",  u"e",  u"i",  u"o",  u"u",  u"e",  u"a",  u"i", u"y",
                                           u"\u00e4", u"\u00f6", u"\u00fc", u"ei", u"au", u"ie", u"ou", u"ea", u"ee",
                                           u"oo", u"ai"};
constexpr std::u16string_view kCodas[] = {u"",  u"",  u"",   u"n",  u"r",  u"s",  u"t",  u"l",       u"m",
                                          u"ng", u"nd", u"st", u"ck", u"ch", u"rt", u"ld", u"\u00df", u"x",
                                          u"ss", u"nt", u"rn", u"tz", u"ff", u"gh"};

template <size_t N>
std::u16string_view Pick(const std::u16string_view (&options)[N], std::mt19937& random) {
  return options[random() % N];
}

struct WordList {
  std::u16string text;
  std::vector<std::u16string> present;  // words of the list, in assorted casings
  std::vector<std::u16string> absent;
  std::vector<std::u16string> prefixes;
};

// 400 000 lines of distinct words of one to four syllables (a few with an
// apostrophe), Zipf-like counts, and about one word in twelve listed again
// capitalised or in capitals (the casing variants of names and sentence
// starts).
const WordList& GeneratedList() {
  static const WordList list = [] {
    WordList out;
    std::mt19937 random(12345);
    // Weights for zero to four syllables, 12 in all: two syllables come up 5 times in 12, none
    // never. With a vowel in each syllable, no word is empty.
    std::discrete_distribution<int> syllablesOf({0, 3, 5, 3, 1});
    std::vector<std::u16string> words;
    std::unordered_set<std::u16string> seen;
    while (words.size() < kLines) {
      std::u16string word;
      for (int s = syllablesOf(random); s > 0; --s) {
        word += Pick(kOnsets, random);
        word += Pick(kVowels, random);
        word += Pick(kCodas, random);
      }
      if (word.size() > Lexicon::kMaxWordLength) continue;
      if (word.size() > 3 && random() % 40 == 0) word.insert(word.end() - 1, u'\'');
      // A word drawn before is thrown away, so the lower-case lines are distinct. The casing
      // variants added below are not entered in the set.
      if (!seen.insert(word).second) continue;
      words.push_back(word);
      // The variant follows its word directly and so gets nearly the same count. The size check
      // keeps the list at exactly kLines lines.
      if (random() % 12 == 0 && words.size() < kLines) {
        words.push_back(random() % 3 == 0 ? ToUpper(word) : Capitalize(word));
      }
    }
    out.text.reserve(kLines * 14);
    for (size_t i = 0; i < words.size(); ++i) {
      out.text += words[i];
      out.text += u' ';
      // From 5000000 on the first line down to 124 on the last, so no count is zero or near the
      // 32-bit limit.
      const uint32_t count = static_cast<uint32_t>(50000000.0 / (i + 10.0));
      for (char ch : std::to_string(count)) out.text.push_back(static_cast<char16_t>(ch));
      out.text += u'\n';
    }
    for (size_t i = 0; i < 4096; ++i) {
      const std::u16string& word = words[random() % words.size()];
      out.present.push_back(random() % 2 ? Capitalize(word) : word);
      std::u16string typo = word;
      // One unit becomes q and a z is added: "haus" may turn into "hqusz". The modulo needs a word
      // that is not empty.
      typo[random() % typo.size()] = u'q';
      typo.push_back(u'z');
      out.absent.push_back(typo);
      // One to three units, but no more than the word has.
      out.prefixes.push_back(word.substr(0, 1 + random() % std::min<size_t>(3, word.size())));
    }
    return out;
  }();
  return list;
}

const Lexicon& BuiltLexicon() {
  static const Lexicon lexicon = [] {
    Lexicon l;
    l.Build(GeneratedList().text);
    return l;
  }();
  return lexicon;
}

void BM_LexiconBuild(benchmark::State& state) {
  const WordList& list = GeneratedList();
  Lexicon lexicon;
  for (auto _ : state) {
    // The same object is built again on each pass, so passes after the first also replace the
    // tables of the one before.
    lexicon.Build(list.text);
    benchmark::DoNotOptimize(lexicon.Size());
  }
  state.counters["lines"] = static_cast<double>(kLines);
  // Smaller than the number of lines, since the casings of a word share one entry.
  state.counters["entries"] = static_cast<double>(lexicon.Size());
  state.counters["table_bytes_per_entry"] =
      static_cast<double>(lexicon.TableBytes()) / static_cast<double>(lexicon.Size());
  state.counters["text_bytes"] = static_cast<double>(lexicon.TextBytes());
}
BENCHMARK(BM_LexiconBuild)->Unit(benchmark::kMillisecond);

enum class Query { kContains, kCount, kExactCase, kCompletions };
enum class Words { kPresent, kAbsent, kShortPrefixes };

// One query over a cycle of words. Present words come in assorted casings;
// short prefixes (one to three units) match thousands of keys, so for them the
// walk over the matching entries is the cost.
void BM_Lookup(benchmark::State& state, Query query, Words kind) {
  const Lexicon& lexicon = BuiltLexicon();
  const WordList& list = GeneratedList();
  const std::vector<std::u16string>& words =
      kind == Words::kPresent ? list.present : kind == Words::kAbsent ? list.absent : list.prefixes;
  size_t i = 0;
  for (auto _ : state) {
    const std::u16string& word = words[i];
    switch (query) {
      case Query::kContains: benchmark::DoNotOptimize(lexicon.Contains(word)); break;
      case Query::kCount: benchmark::DoNotOptimize(lexicon.Count(word)); break;
      case Query::kExactCase: benchmark::DoNotOptimize(lexicon.ExactCase(word)); break;
      case Query::kCompletions: benchmark::DoNotOptimize(lexicon.CompletionsByPrefix(word, 2)); break;
    }
    // Starts over after the last word, as the benchmark library may run more passes than there are
    // words.
    i = (i + 1) % words.size();
  }
}
BENCHMARK_CAPTURE(BM_Lookup, Contains_present, Query::kContains, Words::kPresent);
BENCHMARK_CAPTURE(BM_Lookup, Contains_absent, Query::kContains, Words::kAbsent);
BENCHMARK_CAPTURE(BM_Lookup, Count_present, Query::kCount, Words::kPresent);
BENCHMARK_CAPTURE(BM_Lookup, ExactCase_present, Query::kExactCase, Words::kPresent);
BENCHMARK_CAPTURE(BM_Lookup, Completions2_of_typed_word, Query::kCompletions, Words::kPresent);
BENCHMARK_CAPTURE(BM_Lookup, Completions2_of_short_prefix, Query::kCompletions, Words::kShortPrefixes);

}  // namespace
}  // namespace tesselin

BENCHMARK_MAIN();
