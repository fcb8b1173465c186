#include "engine/MisspellingSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/CharCase.h"

namespace tesselin {

namespace {

constexpr char16_t kAUmlaut = 0x00E4, kOUmlaut = 0x00F6, kUUmlaut = 0x00FC, kSharpS = 0x00DF;

// What a letter costs to add or drop, or to write for another.
struct SpellingCosts {
  // A letter written twice or once where the word has it once or twice.
  static constexpr float kRepeat = 0.3f;
  // A silent h; in German after a vowel (rauh, Mahschine), cheaper still.
  static constexpr float kSilentH = 0.4f;
  static constexpr float kGermanVowelH = 0.3f;
  // German e after i (ie for i and back).
  static constexpr float kGermanIe = 0.3f;
  static constexpr float kVowelIndel = 0.6f;
  static constexpr float kIndel = 1.0f;
  // One vowel for another; a letter of the same sound group for another.
  static constexpr float kVowel = 0.5f;
  static constexpr float kCloseVowel = 0.3f;  // ä and e, i and y
  static constexpr float kUmlautVowel = 0.4f;  // ä and a, ö and o, ü and u
  static constexpr float kSoundAlike = 0.5f;
  static constexpr float kSharpSForS = 0.3f;
  static constexpr float kOther = 1.0f;
  // Two neighbouring letters the wrong way round; a letter moved over two.
  static constexpr float kSwap = 0.4f;
  static constexpr float kMove = 0.6f;
};

bool IsVowel(char16_t c) {
  switch (c) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y':
    case kAUmlaut: case kOUmlaut: case kUUmlaut:
      return true;
    default:
      return false;
  }
}

// Sound groups: letters that misspellings put for each other. Each letter
// maps to one class bit; h maps to none (it is often silent).
constexpr int kNoClass = -1;
int SoundClass(char16_t c) {
  if (IsVowel(c)) return 0;
  switch (c) {
    case u'c': case u'k': case u'q': return 1;
    case u's': case u'z': case kSharpS: return 2;
    case u'f': case u'v': return 3;
    case u'd': case u't': return 4;
    case u'g': case u'j': return 5;
    case u'b': case u'p': return 6;
    case u'h': return kNoClass;
    case u'l': return 7;
    case u'm': return 8;
    case u'n': return 9;
    case u'r': return 10;
    case u'w': return 11;
    case u'x': return 12;
    default: return 13;
  }
}

// The sound classes of a letter mask, four bytes of the mask at a time.
struct ClassTables {
  std::array<std::array<uint32_t, 256>, 4> byByte{};
  ClassTables() {
    for (int letter = 0; letter < 30; ++letter) {
      char16_t c = letter < 26 ? static_cast<char16_t>(u'a' + letter)
                               : (letter == 26 ? kAUmlaut : letter == 27 ? kOUmlaut : letter == 28 ? kUUmlaut : kSharpS);
      const int cls = SoundClass(c);
      if (cls == kNoClass) continue;
      const int byte = letter / 8, bit = letter % 8;
      for (int value = 0; value < 256; ++value) {
        if (value & (1 << bit)) byByte[byte][value] |= 1u << cls;
      }
    }
  }
};
const ClassTables kClassTables;

uint32_t ClassesOf(uint32_t letterMask) {
  return kClassTables.byByte[0][letterMask & 0xFF] | kClassTables.byByte[1][(letterMask >> 8) & 0xFF] |
         kClassTables.byByte[2][(letterMask >> 16) & 0xFF] | kClassTables.byByte[3][(letterMask >> 24) & 0xFF];
}

// A key shares the typed word's sounds when it lacks at most this many of
// its sound classes and adds at most this many.
constexpr int kMostClassesLacked = 2;
constexpr int kMostClassesAdded = 2;
constexpr size_t kMostLengthDifference = 3;
constexpr size_t kShortestKey = 3;
// Letters outside the 30-letter alphabet (bit 30): such keys are no answer.
constexpr uint32_t kOtherCharacters = 1u << 30;

// A spelling of a sound written as another: typed side, key side, cost.
struct Respelling {
  std::u16string_view written;
  std::u16string_view meant;
  float cost;
};
constexpr Respelling kCommonRespellings[] = {
    {u"f", u"ph", 0.4f}, {u"ph", u"f", 0.4f}, {u"k", u"ck", 0.3f}, {u"ck", u"k", 0.3f},
    {u"c", u"ck", 0.3f}, {u"ck", u"c", 0.3f}, {u"ks", u"x", 0.4f}, {u"x", u"ks", 0.4f},
    {u"cs", u"x", 0.4f}, {u"x", u"cs", 0.4f},
};
constexpr Respelling kGermanRespellings[] = {
    {u"ss", u"\u00DF", 0.2f}, {u"\u00DF", u"ss", 0.2f}, {u"t", u"dt", 0.3f},  {u"dt", u"t", 0.3f},
    {u"tt", u"dt", 0.3f},     {u"dt", u"tt", 0.3f},     {u"z", u"tz", 0.4f},  {u"tz", u"z", 0.4f},
    {u"ae", u"\u00E4", 0.3f}, {u"\u00E4", u"ae", 0.3f}, {u"oe", u"\u00F6", 0.3f}, {u"\u00F6", u"oe", 0.3f},
    {u"ue", u"\u00FC", 0.3f}, {u"\u00FC", u"ue", 0.3f}, {u"chs", u"x", 0.4f}, {u"x", u"chs", 0.4f},
};

std::span<const Respelling> RespellingsOf(SpellingLanguage language, int which) {
  if (which == 0) return kCommonRespellings;
  if (language == SpellingLanguage::German) return kGermanRespellings;
  return {};
}

float Substitution(char16_t a, char16_t b, SpellingLanguage language) {
  const bool german = language == SpellingLanguage::German;
  if (IsVowel(a) && IsVowel(b)) {
    auto pair = [a, b](char16_t x, char16_t y) { return (a == x && b == y) || (a == y && b == x); };
    if (pair(u'i', u'y')) return SpellingCosts::kCloseVowel;
    if (german) {
      if (pair(kAUmlaut, u'e')) return SpellingCosts::kCloseVowel;
      if (pair(kAUmlaut, u'a') || pair(kOUmlaut, u'o') || pair(kUUmlaut, u'u')) return SpellingCosts::kUmlautVowel;
    }
    return SpellingCosts::kVowel;
  }
  if (german && ((a == kSharpS && b == u's') || (a == u's' && b == kSharpS))) return SpellingCosts::kSharpSForS;
  const int ca = SoundClass(a), cb = SoundClass(b);
  if (ca == cb && ca != kNoClass && ca != 13) return SpellingCosts::kSoundAlike;
  // c before e or i sounds like s; German z like c.
  if ((a == u'c' && b == u's') || (a == u's' && b == u'c')) return SpellingCosts::kSoundAlike;
  if (german && ((a == u'c' && b == u'z') || (a == u'z' && b == u'c'))) return SpellingCosts::kSoundAlike;
  return SpellingCosts::kOther;
}

// What dropping or adding the letter at `at` of `word` costs.
float Indel(std::u16string_view word, size_t at, SpellingLanguage language) {
  const char16_t c = word[at];
  const char16_t before = at > 0 ? word[at - 1] : 0;
  const char16_t after = at + 1 < word.size() ? word[at + 1] : 0;
  if (c == before || c == after) return SpellingCosts::kRepeat;
  const bool german = language == SpellingLanguage::German;
  if (c == u'h') return german && IsVowel(before) ? SpellingCosts::kGermanVowelH : SpellingCosts::kSilentH;
  if (german && c == u'e' && before == u'i') return SpellingCosts::kGermanIe;
  if (IsVowel(c)) return SpellingCosts::kVowelIndel;
  return SpellingCosts::kIndel;
}

constexpr float kBeyond = 1000.0f;

}  // namespace

float MisspellingDistance(std::u16string_view s, std::u16string_view t, SpellingLanguage language, float limit) {
  const size_t n = s.size(), m = t.size();
  constexpr size_t kMax = MisspellingSearch::kMaxLength;
  if (n > kMax || m > kMax) return kBeyond;
  // Band: alignments drift by the length difference and a moved letter.
  constexpr size_t kBand = kMostLengthDifference + 2;
  if ((n > m ? n - m : m - n) > kBand) return kBeyond;
  std::array<std::array<float, kMax + 1>, kMax + 1> d;
  for (auto& row : d) row.fill(kBeyond);
  std::array<float, kMax> dropCost, addCost;
  for (size_t i = 0; i < n; ++i) dropCost[i] = Indel(s, i, language);
  for (size_t j = 0; j < m; ++j) addCost[j] = Indel(t, j, language);
  d[0][0] = 0.0f;
  for (size_t j = 1; j <= m && j <= kBand; ++j) d[0][j] = d[0][j - 1] + addCost[j - 1];
  const std::span<const Respelling> respellings[2] = {RespellingsOf(language, 0), RespellingsOf(language, 1)};
  // The least cost of the last two rows: a path leaps over at most two rows.
  float previousMin = 0.0f, secondMin = 0.0f;
  for (size_t i = 1; i <= n; ++i) {
    const char16_t a = s[i - 1];
    const size_t from = i > kBand ? i - kBand : 0;
    const size_t to = std::min(m, i + kBand);
    float rowMin = kBeyond;
    if (from == 0) {
      d[i][0] = d[i - 1][0] + dropCost[i - 1];
      rowMin = d[i][0];
    }
    for (size_t j = std::max<size_t>(from, 1); j <= to; ++j) {
      const char16_t b = t[j - 1];
      float best = d[i - 1][j - 1] + (a == b ? 0.0f : Substitution(a, b, language));
      best = std::min(best, d[i - 1][j] + dropCost[i - 1]);
      best = std::min(best, d[i][j - 1] + addCost[j - 1]);
      if (i >= 2 && j >= 2 && a != b && a == t[j - 2] && b == s[i - 2]) {
        best = std::min(best, d[i - 2][j - 2] + SpellingCosts::kSwap);
      }
      // One letter moved over two others, either way.
      if (i >= 3 && j >= 3) {
        const std::u16string_view x = s.substr(i - 3, 3), y = t.substr(j - 3, 3);
        const bool movedRight = x[0] == y[2] && x[1] == y[0] && x[2] == y[1];
        const bool movedLeft = x[2] == y[0] && x[0] == y[1] && x[1] == y[2];
        if ((movedRight || movedLeft) && x != y) best = std::min(best, d[i - 3][j - 3] + SpellingCosts::kMove);
      }
      for (const std::span<const Respelling>& list : respellings) {
        for (const Respelling& r : list) {
          if (r.written.back() != a || r.meant.back() != b) continue;
          const size_t w = r.written.size(), k = r.meant.size();
          if (w > i || k > j || s.substr(i - w, w) != r.written || t.substr(j - k, k) != r.meant) continue;
          best = std::min(best, d[i - w][j - k] + r.cost);
        }
      }
      d[i][j] = best;
      rowMin = std::min(rowMin, best);
    }
    // A move or a respelling reaches back at most three rows, so every path
    // passes through one of any three rows in a row.
    if (rowMin > limit && previousMin > limit && secondMin > limit) return kBeyond;
    secondMin = previousMin;
    previousMin = rowMin;
  }
  return d[n][m];
}

namespace {

// The starts of a key that may stand for the typed start: the same letter,
// or a letter or two that sound the same. `second` 0 means any.
struct Start {
  char16_t first;
  char16_t second;
};
struct Starts {
  std::array<Start, 6> items{};
  size_t size = 0;
  void Add(char16_t first, char16_t second = 0) { items[size++] = {first, second}; }
};

Starts StartsOf(std::u16string_view low, SpellingLanguage language) {
  Starts starts;
  const char16_t first = low[0], second = low[1];
  starts.Add(first);
  switch (first) {
    case u'c': starts.Add(u'k'); break;
    case u'k': starts.Add(u'c'); break;
    case u'f': starts.Add(u'p', u'h'); starts.Add(u'v'); break;
    case u'v': starts.Add(u'f'); break;
    case u'p': if (second == u'h') starts.Add(u'f'); break;
    case u'i': starts.Add(u'y'); break;
    case u'y': starts.Add(u'i'); break;
    case u'n': starts.Add(u'k', u'n'); starts.Add(u'g', u'n'); break;
    case u'r': starts.Add(u'w', u'r'); break;
    default: break;
  }
  if (language == SpellingLanguage::German) {
    if (first == u'e') starts.Add(kAUmlaut);
    if (first == kAUmlaut) starts.Add(u'e');
    if (second == u'e' && (first == u'a' || first == u'o' || first == u'u')) {
      starts.Add(first == u'a' ? kAUmlaut : first == u'o' ? kOUmlaut : kUUmlaut);
    }
  }
  return starts;
}

bool StartFits(const Start& start, std::u16string_view key) {
  return key[0] == start.first && (start.second == 0 || key[1] == start.second);
}

// A key's start may count under one typed start only, so that no key is
// looked at twice: a two-letter start is no same-letter start.
bool StartsAdmit(const Starts& starts, std::u16string_view key) {
  for (size_t i = 0; i < starts.size; ++i) {
    if (StartFits(starts.items[i], key)) return true;
  }
  return false;
}

// A factor ten in the count is worth this much distance.
constexpr double kCountWeight = 0.12;
// At most this much distance per letter of the longer word, and never more
// than kMostDistance.
constexpr float kDistancePerLetter = 0.25f;
constexpr float kMostDistance = 2.0f;

}  // namespace

float MisspellingSearch::Limit(size_t typedLength, size_t keyLength) {
  return std::min(kMostDistance, kDistancePerLetter * static_cast<float>(std::max(typedLength, keyLength)));
}

double MisspellingSearch::Score(float distance, uint32_t count) {
  return -static_cast<double>(distance) + kCountWeight * std::log10(std::max<double>(count, 1.0));
}

bool MisspellingSearch::Admits(std::u16string_view low, std::u16string_view key, uint32_t keyMask) const {
  const size_t n = low.size(), m = key.size();
  if (m < kShortestKey || m > kMaxLength || (n > m ? n - m : m - n) > kMostLengthDifference) return false;
  if (keyMask & kOtherCharacters) return false;
  if (!StartsAdmit(StartsOf(low, language_), key)) return false;
  const uint32_t typed = ClassesOf(LetterMask(low)), keyClasses = ClassesOf(keyMask);
  return std::popcount(typed & ~keyClasses) <= kMostClassesLacked &&
         std::popcount(keyClasses & ~typed) <= kMostClassesAdded;
}

struct MisspellingSearch::Best {
  MisspellingAnswer answer;
};

void MisspellingSearch::Consider(std::u16string_view low, std::u16string_view key, uint32_t count,
                                 Best& best) const {
  const float limit = Limit(low.size(), key.size());
  const float distance = MisspellingDistance(low, key, language_, limit);
  if (distance > limit + 0.001f) return;
  const double score = Score(distance, count);
  MisspellingAnswer& a = best.answer;
  // Equal scores: the commoner word, then the earlier key, so that the
  // answer does not depend on the order the keys are met in.
  auto beats = [&](double otherScore, uint32_t otherCount, std::u16string_view otherKey) {
    if (score != otherScore) return score > otherScore;
    if (count != otherCount) return count > otherCount;
    return key < otherKey;
  };
  if (!a.present || beats(a.score, a.count, a.key)) {
    if (a.present) {
      a.runnerUp = true;
      a.runnerUpKey = std::move(a.key);
      a.runnerUpScore = a.score;
    }
    a.present = true;
    a.key = std::u16string(key);
    a.count = count;
    a.distance = distance;
    a.score = score;
  } else if (!a.runnerUp || score > a.runnerUpScore || (score == a.runnerUpScore && key < a.runnerUpKey)) {
    a.runnerUp = true;
    a.runnerUpKey = std::u16string(key);
    a.runnerUpScore = score;
  }
}

void MisspellingSearch::ScanList(std::u16string_view low, const Lexicon::IndexList& list, uint32_t typedClasses,
                                 Best& best) const {
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const uint32_t mask = list.letterMasks[i];
    if (mask & kOtherCharacters) continue;
    const uint32_t classes = ClassesOf(mask);
    if (std::popcount(typedClasses & ~classes) > kMostClassesLacked ||
        std::popcount(classes & ~typedClasses) > kMostClassesAdded) {
      continue;
    }
    const uint32_t entry = list.entries[i];
    Consider(low, lexicon_.KeyOf(entry), lexicon_.CountOf(entry), best);
  }
}

MisspellingAnswer MisspellingSearch::Find(std::u16string_view low) const {
  Best best;
  const size_t n = low.size();
  if (n < kMinLength || n > kMaxLength || lexicon_.Contains(low)) return best.answer;
  if (LetterMask(low) & kOtherCharacters) return best.answer;
  const Starts starts = StartsOf(low, language_);
  const uint32_t typedClasses = ClassesOf(LetterMask(low));
  const size_t shortest = std::max(kShortestKey, n - std::min(n, kMostLengthDifference));
  const size_t longest = std::min(kMaxLength, n + kMostLengthDifference);
  for (size_t i = 0; i < starts.size; ++i) {
    const Start& start = starts.items[i];
    for (size_t length = shortest; length <= longest; ++length) {
      const Lexicon::IndexList list = start.second == 0 ? lexicon_.ListByFirstLetter(start.first, length)
                                                        : lexicon_.ListByFirstTwo(start.first, start.second, length);
      ScanList(low, list, typedClasses, best);
    }
  }
  return best.answer;
}

MisspellingAnswer MisspellingSearch::FindByScanningAll(std::u16string_view low) const {
  Best best;
  const size_t n = low.size();
  if (n < kMinLength || n > kMaxLength || lexicon_.Contains(low)) return best.answer;
  if (LetterMask(low) & kOtherCharacters) return best.answer;
  const Lexicon::EntryRange all = lexicon_.AllEntries();
  for (uint32_t entry = all.begin; entry < all.end; ++entry) {
    const std::u16string_view key = lexicon_.KeyOf(entry);
    if (Admits(low, key, lexicon_.LetterMaskOf(entry))) Consider(low, key, lexicon_.CountOf(entry), best);
  }
  return best.answer;
}

bool AppliesByItself(const MisspellingConfidence& c) {
  // Capitals mid-sentence are names as often as misspelt words; a word
  // seen in real text is meant; a changed first letter is a guess.
  if (c.capitalMidSentence || c.typedCounts > 0.0f || !c.firstLetterKept) return false;
  return c.distance <= kMostAppliedDistance && c.margin >= kLeastAppliedMargin &&
         c.replacementCount >= kLeastAppliedCount;
}

}  // namespace tesselin
