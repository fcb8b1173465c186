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
  // Two or three letters typed again right after themselves (docucument).
  static constexpr float kRepeatedPart = 0.5f;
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

char16_t LetterOf(int index) {
  return index < 26 ? static_cast<char16_t>(u'a' + index)
                    : (index == 26 ? kAUmlaut : index == 27 ? kOUmlaut : index == 28 ? kUUmlaut : kSharpS);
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
      const int cls = SoundClass(LetterOf(letter));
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

// A key shares the typed word's sounds when it lacks at most one of its
// sound classes and adds at most one.
bool AtMostOne(uint32_t classes) { return (classes & (classes - 1)) == 0; }
// ... and lacks at most two of its letters and adds at most two, an h aside.
bool AtMostTwo(uint32_t letters) {
  letters &= letters - 1;
  return (letters & (letters - 1)) == 0;
}
constexpr uint32_t kLetterH = 1u << 7;
bool SharesLetters(uint32_t typedMask, uint32_t keyMask) {
  return AtMostTwo(typedMask & ~keyMask & ~kLetterH) && AtMostTwo(keyMask & ~typedMask & ~kLetterH);
}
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

// Every respelling of a language may fit one typed word.
constexpr size_t kMostRespellings = std::size(kCommonRespellings) + std::size(kGermanRespellings);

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
constexpr size_t kMax = MisspellingSearch::kMaxLength;
// Band: alignments drift by the length difference and a moved letter.
constexpr size_t kBand = kMostLengthDifference + 1;
// Cells a respelling or a move reads back from a row's band.
constexpr size_t kReach = 3;


// Substitution costs by LetterIndex, worked out once per language.
struct SubstitutionTable {
  std::array<std::array<float, 31>, 31> cost{};
  explicit SubstitutionTable(SpellingLanguage language) {
    for (int a = 0; a < 31; ++a) {
      for (int b = 0; b < 31; ++b) {
        cost[a][b] = a == 30 || b == 30 ? SpellingCosts::kOther
                                        : (a == b ? 0.0f : Substitution(LetterOf(a), LetterOf(b), language));
      }
    }
  }
};
const SubstitutionTable& SubstitutionsOf(SpellingLanguage language) {
  static const SubstitutionTable english(SpellingLanguage::English), german(SpellingLanguage::German);
  return language == SpellingLanguage::German ? german : english;
}

// The positions after which `word` holds `part` (bit i: word[..i) ends with it).
uint32_t EndsOf(std::u16string_view word, std::u16string_view part) {
  uint32_t ends = 0;
  for (size_t at = word.find(part); at != std::u16string_view::npos; at = word.find(part, at + 1)) {
    ends |= 1u << (at + part.size());
  }
  return ends;
}

}  // namespace

// The typed word as every distance of one search reads it.
struct MisspellingSearch::Typed {
  Typed(std::u16string_view word, SpellingLanguage language)
      : s(word), language(language), substitutions(SubstitutionsOf(language)) {
    for (size_t i = 0; i < s.size() && i < kMax; ++i) {
      letter[i] = static_cast<uint8_t>(LetterIndex(s[i]));
      dropCost[i] = Indel(s, i, language);
      positions[letter[i]] |= 1u << i;
    }
    // Bit i: the `part` letters before i repeat the `part` before them.
    for (size_t part = 2; part <= 3; ++part) {
      for (size_t i = 2 * part; i <= s.size() && i <= kMax; ++i) {
        if (s.substr(i - part, part) == s.substr(i - 2 * part, part)) repeatsPart[part - 2] |= 1u << i;
      }
    }
    for (int which = 0; which < 2; ++which) {
      for (const Respelling& r : RespellingsOf(language, which)) {
        const uint32_t ends = s.size() <= kMax ? EndsOf(s, r.written) : 0;
        if (ends != 0) respellings.items[respellings.size++] = {&r, ends};
      }
    }
  }
  std::u16string_view s;
  SpellingLanguage language;
  const SubstitutionTable& substitutions;
  std::array<uint8_t, kMax> letter{};
  std::array<float, kMax> dropCost{};
  std::array<uint32_t, 2> repeatsPart{};
  // Bit i: the letter at i has this LetterIndex.
  std::array<uint32_t, 31> positions{};
  // The respellings whose written side the word holds, and where it ends.
  struct Found {
    const Respelling* respelling = nullptr;
    uint32_t ends = 0;
  };
  struct FoundList {
    std::array<Found, kMostRespellings> items{};
    size_t size = 0;
  };
  FoundList respellings;
};

float MisspellingSearch::Distance(const Typed& typed, std::u16string_view t, float limit) {
  const std::u16string_view s = typed.s;
  const size_t n = s.size(), m = t.size();
  if (n > kMax || m > kMax) return kBeyond;
  if ((n > m ? n - m : m - n) > kBand) return kBeyond;
  // The respellings that also fit the key: both sides present.
  struct Pair {
    const Respelling* respelling;
    uint32_t typedEnds;
    uint32_t keyEnds;
  };
  std::array<Pair, kMostRespellings> pairs;
  size_t pairCount = 0;
  for (size_t r = 0; r < typed.respellings.size; ++r) {
    const Typed::Found& found = typed.respellings.items[r];
    const uint32_t keyEnds = EndsOf(t, found.respelling->meant);
    if (keyEnds != 0) pairs[pairCount++] = {found.respelling, found.ends, keyEnds};
  }
  std::array<uint8_t, kMax> keyLetter;
  std::array<float, kMax> addCost;
  for (size_t j = 0; j < m; ++j) {
    keyLetter[j] = static_cast<uint8_t>(LetterIndex(t[j]));
    addCost[j] = Indel(t, j, typed.language);
  }
  std::array<std::array<float, kMax + 1>, kMax + 1> d;
  d[0].fill(kBeyond);
  d[0][0] = 0.0f;
  for (size_t j = 1; j <= m && j <= kBand; ++j) d[0][j] = d[0][j - 1] + addCost[j - 1];
  // The least cost of the last two rows: a path leaps over at most two rows.
  float previousMin = 0.0f, secondMin = 0.0f;
  for (size_t i = 1; i <= n; ++i) {
    const uint8_t a = typed.letter[i - 1];
    const std::array<float, 31>& substitute = typed.substitutions.cost[a];
    const float drop = typed.dropCost[i - 1];
    const size_t from = i > kBand ? i - kBand : 0;
    const size_t to = std::min(m, i + kBand);
    std::array<float, kMax + 1>& row = d[i];
    // Cells outside the band, as far as later rows read, count as beyond reach.
    for (size_t j = from > kReach ? from - kReach : 0, end = std::min(m, to + kReach); j <= end; ++j) row[j] = kBeyond;
    float rowMin = kBeyond;
    if (from == 0) {
      row[0] = d[i - 1][0] + drop;
      rowMin = row[0];
    }
    for (size_t j = std::max<size_t>(from, 1); j <= to; ++j) {
      const uint8_t b = keyLetter[j - 1];
      float best = d[i - 1][j - 1] + substitute[b];
      best = std::min(best, d[i - 1][j] + drop);
      best = std::min(best, row[j - 1] + addCost[j - 1]);
      if (i >= 2 && j >= 2 && a != b && a == keyLetter[j - 2] && b == typed.letter[i - 2]) {
        best = std::min(best, d[i - 2][j - 2] + SpellingCosts::kSwap);
      }
      // One letter moved over two others, either way.
      if (i >= 3 && j >= 3) {
        const uint8_t x0 = typed.letter[i - 3], x1 = typed.letter[i - 2];
        const uint8_t y0 = keyLetter[j - 3], y1 = keyLetter[j - 2];
        const bool movedRight = x0 == b && x1 == y0 && a == y1;
        const bool movedLeft = a == y0 && x0 == y1 && x1 == b;
        const bool same = x0 == y0 && x1 == y1 && a == b;
        if ((movedRight || movedLeft) && !same) best = std::min(best, d[i - 3][j - 3] + SpellingCosts::kMove);
      }
      // A part of the word typed twice: the second time is dropped.
      for (size_t part = 2; part <= 3; ++part) {
        if (i >= 2 * part && typed.repeatsPart[part - 2] >> i & 1u) {
          best = std::min(best, d[i - part][j] + SpellingCosts::kRepeatedPart);
        }
      }
      for (size_t p = 0; p < pairCount; ++p) {
        const Pair& pair = pairs[p];
        if (!((pair.typedEnds >> i) & 1u) || !((pair.keyEnds >> j) & 1u)) continue;
        best = std::min(best, d[i - pair.respelling->written.size()][j - pair.respelling->meant.size()] +
                                  pair.respelling->cost);
      }
      row[j] = best;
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

// The distances from one typed word to keys met in sorted order, with the
// key as the rows of the matrix: a row depends on the key's letters up to
// one past its own, so the rows of a start that the next key shares are
// kept, and a start already out of reach rules out the next key at once.
class MisspellingSearch::KeyWalk {
 public:
  explicit KeyWalk(const Typed& typed) : typed_(typed) {
    const size_t n = typed_.s.size();
    d_[0].fill(kBeyond);
    d_[0][0] = 0.0f;
    for (size_t i = 1; i <= n && i <= kBand; ++i) d_[0][i] = d_[0][i - 1] + typed_.dropCost[i - 1];
    rowMin_[0] = 0.0f;
  }

  float Distance(std::u16string_view t, float limit) {
    const size_t n = typed_.s.size(), m = t.size();
    if (n > kMax || m > kMax || (n > m ? n - m : m - n) > kBand) return kBeyond;
    size_t shared = 0;
    while (shared < m && shared < key_.size() && key_[shared] == t[shared]) ++shared;
    // Rows 0 .. shared - 1 read nothing past the shared letters.
    const size_t kept = std::min(validRows_, std::max<size_t>(shared, 1));
    key_ = t;
    validRows_ = kept;
    for (size_t j = 1; j <= m; ++j) {
      if (j >= kept) {
        ComputeRow(j, t);
        validRows_ = j + 1;
      }
      // A move or a respelling reaches back at most three rows, so every
      // path passes through one of any three rows in a row.
      const float before = j >= 2 ? rowMin_[j - 1] : 0.0f, second = j >= 3 ? rowMin_[j - 2] : 0.0f;
      if (rowMin_[j] > limit && before > limit && second > limit) return kBeyond;
    }
    return d_[m][n];
  }

 private:
  // Row j: the key's first j letters against every start of the typed word.
  void ComputeRow(size_t j, std::u16string_view t) {
    const size_t n = typed_.s.size();
    keyLetter_[j - 1] = static_cast<uint8_t>(LetterIndex(t[j - 1]));
    const uint8_t b = keyLetter_[j - 1];
    const float add = Indel(t, j - 1, typed_.language);
    const size_t from = j > kBand ? j - kBand : 0;
    const size_t to = std::min(n, j + kBand);
    std::array<float, kMax + 1>& row = d_[j];
    // Cells just outside the band, as far as later rows read, count as beyond reach.
    for (size_t i = from > kReach ? from - kReach : 0; i < from; ++i) row[i] = kBeyond;
    for (size_t i = to + 1, end = std::min(n, to + kReach); i <= end; ++i) row[i] = kBeyond;
    // The cells (bit i) where a swap, a move, a repeated part or a
    // respelling may end, worked out for the whole row from the letters'
    // positions; the cell loop looks at those moves only there.
    const auto at = [this](uint8_t letter, int shift) { return typed_.positions[letter] << shift; };
    uint32_t swaps = 0, moves = 0;
    if (j >= 2) swaps = at(keyLetter_[j - 2], 1) & at(b, 2) & ~at(b, 1);
    if (j >= 3) {
      const uint8_t y0 = keyLetter_[j - 3], y1 = keyLetter_[j - 2];
      const uint32_t movedRight = at(b, 3) & at(y0, 2) & at(y1, 1);
      const uint32_t movedLeft = at(y0, 1) & at(y1, 3) & at(b, 2);
      const uint32_t same = at(y0, 3) & at(y1, 2) & at(b, 1);
      moves = (movedRight | movedLeft) & ~same;
    }
    uint32_t respelt = 0;
    std::array<const Typed::Found*, kMostRespellings> fitting;
    size_t fittingCount = 0;
    for (size_t r = 0; r < typed_.respellings.size; ++r) {
      const Typed::Found& found = typed_.respellings.items[r];
      const std::u16string_view meant = found.respelling->meant;
      if (meant.size() > j || t.substr(j - meant.size(), meant.size()) != meant) continue;
      respelt |= found.ends;
      fitting[fittingCount++] = &found;
    }
    const uint32_t repeats = typed_.repeatsPart[0] | typed_.repeatsPart[1];
    const uint32_t rare = swaps | moves | respelt | repeats;
    float rowMin = kBeyond;
    if (from == 0) {
      row[0] = d_[j - 1][0] + add;
      rowMin = row[0];
    }
    const std::array<float, 31>& substitute = typed_.substitutions.cost[b];
    for (size_t i = std::max<size_t>(from, 1); i <= to; ++i) {
      float best = d_[j - 1][i - 1] + substitute[typed_.letter[i - 1]];
      best = std::min(best, row[i - 1] + typed_.dropCost[i - 1]);
      best = std::min(best, d_[j - 1][i] + add);
      if (rare >> i & 1u) {
        if (swaps >> i & 1u) best = std::min(best, d_[j - 2][i - 2] + SpellingCosts::kSwap);
        if (moves >> i & 1u) best = std::min(best, d_[j - 3][i - 3] + SpellingCosts::kMove);
        for (size_t part = 2; part <= 3; ++part) {
          if (typed_.repeatsPart[part - 2] >> i & 1u) best = std::min(best, row[i - part] + SpellingCosts::kRepeatedPart);
        }
        for (size_t r = 0; r < fittingCount; ++r) {
          const Typed::Found& found = *fitting[r];
          if (!(found.ends >> i & 1u)) continue;
          best = std::min(best, d_[j - found.respelling->meant.size()][i - found.respelling->written.size()] +
                                    found.respelling->cost);
        }
      }
      row[i] = best;
      rowMin = std::min(rowMin, best);
    }
    rowMin_[j] = rowMin;
  }

  const Typed& typed_;
  // The last key, which must outlive the walk (the lexicon's key text).
  std::u16string_view key_;
  // Rows 0 .. validRows_ - 1 of d_ hold the last key's values.
  size_t validRows_ = 1;
  std::array<std::array<float, kMax + 1>, kMax + 1> d_;
  std::array<float, kMax + 1> rowMin_{};
  std::array<uint8_t, kMax> keyLetter_{};
};

float MisspellingDistance(std::u16string_view typed, std::u16string_view key, SpellingLanguage language,
                          float limit) {
  return MisspellingSearch::Distance(MisspellingSearch::Typed(typed, language), key, limit);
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

// Under a one-letter start, the letters a key's second letter may be: one
// that sounds like one of the typed word's next three, or a silent h.
// (Bits by LetterIndex.)
uint32_t SecondLetters(std::u16string_view low) {
  uint32_t classes = 0;
  for (size_t i = 1; i <= 3 && i < low.size(); ++i) {
    const int cls = SoundClass(low[i]);
    if (cls != kNoClass) classes |= 1u << cls;
  }
  uint32_t letters = 1u << LetterIndex(u'h');
  for (int letter = 0; letter < 30; ++letter) {
    const int cls = SoundClass(LetterOf(letter));
    if (cls != kNoClass && (classes >> cls & 1u)) letters |= 1u << letter;
  }
  return letters;
}

// A key's start may count under one typed start only, so that no key is
// looked at twice: a two-letter start is no same-letter start.
bool StartsAdmit(const Starts& starts, std::u16string_view low, std::u16string_view key) {
  for (size_t i = 0; i < starts.size; ++i) {
    const Start& start = starts.items[i];
    if (!StartFits(start, key)) continue;
    return start.second != 0 || (SecondLetters(low) >> LetterIndex(key[1]) & 1u);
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
  if (!StartsAdmit(StartsOf(low, language_), low, key)) return false;
  const uint32_t typed = ClassesOf(LetterMask(low)), keyClasses = ClassesOf(keyMask);
  return AtMostOne(typed & ~keyClasses) && AtMostOne(keyClasses & ~typed) && SharesLetters(LetterMask(low), keyMask);
}

// The count score of the highest count of a bit width.
double WidthScore(int width) {
  static const std::array<double, 33> scores = [] {
    std::array<double, 33> table{};
    for (int w = 0; w <= 32; ++w) table[w] = MisspellingSearch::Score(0.0f, w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1);
    return table;
  }();
  return scores[width];
}

// Only a runner-up this close to the best matters: it keeps the best from
// being applied by itself (kLeastAppliedMargin) and is offered beside it.
constexpr double kRunnerUpWindow = kLeastAppliedMargin;

// The best two keys so far, in one order for both forms of the search:
// higher score, then the commoner word, then the earlier key.
struct MisspellingSearch::Best {
  MisspellingAnswer answer;
  uint32_t runnerUpCount = 0;

  static bool Before(double score, uint32_t count, std::u16string_view key, double otherScore, uint32_t otherCount,
                     std::u16string_view otherKey) {
    if (score != otherScore) return score > otherScore;
    if (count != otherCount) return count > otherCount;
    return key < otherKey;
  }
  // The least score that still counts: the runner-up's, and a runner-up
  // further behind the best than kRunnerUpWindow is none.
  double Floor() const {
    if (!answer.present) return -1e9;
    const double window = answer.score - kRunnerUpWindow;
    return answer.runnerUp && answer.runnerUpScore > window ? answer.runnerUpScore : window;
  }
  // The most distance at which a key of a count below 2^countWidth can
  // still be one of the two: none is missed, since the floor only ever rises.
  float Reach(float limit, int countWidth) const {
    if (!answer.present) return limit;
    const double reach = WidthScore(countWidth) - Floor() + kScoreSlack;
    return reach < limit ? static_cast<float>(reach) : limit;
  }

  // Drops a runner-up that fell behind the window of a new best.
  void KeepWindow() {
    if (answer.runnerUp && answer.runnerUpScore < answer.score - kRunnerUpWindow) {
      answer.runnerUp = false;
      answer.runnerUpKey.clear();
      answer.runnerUpScore = 0.0;
      runnerUpCount = 0;
    }
  }
  static constexpr double kScoreSlack = 1e-4;
};

namespace {

// Every edit that changes a word's length by one, or its sound classes by
// one on either side, costs at least this much (ß for ss, x for ks).
constexpr float kLeastCostPerChange = 0.2f;

float LengthBound(size_t typedLength, size_t keyLength) {
  return kLeastCostPerChange * static_cast<float>(typedLength > keyLength ? typedLength - keyLength
                                                                           : keyLength - typedLength);
}

float ClassBound(uint32_t typedClasses, uint32_t keyClasses) {
  return typedClasses == keyClasses ? 0.0f : kLeastCostPerChange;
}

}  // namespace

void MisspellingSearch::Consider(const Typed& typed, KeyWalk* walk, std::u16string_view key, uint32_t count,
                                 float bound, Best& best) const {
  const float limit = best.Reach(Limit(typed.s.size(), key.size()), std::bit_width(count));
  if (bound > limit + 0.001f) return;
  const float distance = walk != nullptr ? walk->Distance(key, limit + 0.001f) : Distance(typed, key, limit + 0.001f);
  if (distance > limit + 0.001f) return;
  const double score = Score(distance, count);
  MisspellingAnswer& a = best.answer;
  if (!a.present || Best::Before(score, count, key, a.score, a.count, a.key)) {
    if (a.present) {
      a.runnerUp = true;
      a.runnerUpKey = std::move(a.key);
      a.runnerUpScore = a.score;
      best.runnerUpCount = a.count;
    }
    a.present = true;
    a.key = std::u16string(key);
    a.count = count;
    a.distance = distance;
    a.score = score;
    best.KeepWindow();
  } else if (score < a.score - kRunnerUpWindow) {
    return;
  } else if (!a.runnerUp || Best::Before(score, count, key, a.runnerUpScore, best.runnerUpCount, a.runnerUpKey)) {
    a.runnerUp = true;
    a.runnerUpKey = std::u16string(key);
    a.runnerUpScore = score;
    best.runnerUpCount = count;
  }
}

void MisspellingSearch::ScanList(const Typed& typed, KeyWalk& walk, const Lexicon::IndexList& list,
                                 size_t keyLength, uint32_t typedClasses, Best& best) const {
  const float lengthBound = LengthBound(typed.s.size(), keyLength);
  const uint32_t typedLetters = LetterMask(typed.s);
  const float limit = Limit(typed.s.size(), keyLength);
  // A batch at a time: the entries that pass on their masks and count
  // widths alone, their records and then their keys fetched ahead (they lie
  // scattered over the tables), then scored in list order.
  constexpr size_t kBatch = 16;
  std::array<uint32_t, kBatch> entries;
  std::array<float, kBatch> bounds;
  size_t i = 0;
  while (i < list.entries.size()) {
    size_t gathered = 0;
    for (; i < list.entries.size() && gathered < kBatch; ++i) {
      const uint32_t mask = list.letterMasks[i];
      if ((mask & kOtherCharacters) || !SharesLetters(typedLetters, mask)) continue;
      const uint32_t classes = ClassesOf(mask);
      if (!AtMostOne(typedClasses & ~classes) || !AtMostOne(classes & ~typedClasses)) continue;
      const float bound = std::max(lengthBound, ClassBound(typedClasses, classes));
      if (bound > best.Reach(limit, list.countWidths[i]) + 0.001f) continue;
      entries[gathered] = list.entries[i];
      bounds[gathered] = bound;
      lexicon_.PrefetchEntry(list.entries[i]);
      ++gathered;
    }
    for (size_t k = 0; k < gathered; ++k) lexicon_.PrefetchKey(entries[k]);
    for (size_t k = 0; k < gathered; ++k) {
      Consider(typed, &walk, lexicon_.KeyOf(entries[k]), lexicon_.CountOf(entries[k]), bounds[k], best);
    }
  }
}

bool MisspellingSearch::Searchable(std::u16string_view low) const {
  return low.size() >= kMinLength && low.size() <= kMaxLength && !lexicon_.Contains(low) &&
         !(LetterMask(low) & kOtherCharacters);
}

MisspellingAnswer MisspellingSearch::Find(std::u16string_view low) const {
  Best best;
  if (!Searchable(low)) return best.answer;
  const size_t n = low.size();
  const Typed typed(low, language_);
  KeyWalk walk(typed);
  const Starts starts = StartsOf(low, language_);
  const uint32_t typedClasses = ClassesOf(LetterMask(low));
  // The likeliest keys first, the same start and length, so that the two
  // best are near early and most others fall to the bounds.
  const uint32_t secondLetters = SecondLetters(low);
  for (size_t i = 0; i < starts.size; ++i) {
    const Start& start = starts.items[i];
    for (size_t step = 0; step <= 2 * kMostLengthDifference; ++step) {
      const size_t offset = (step + 1) / 2;
      if (step % 2 == 1 ? offset > n : n + offset > kMaxLength) continue;
      const size_t length = step % 2 == 1 ? n - offset : n + offset;
      if (length < kShortestKey) continue;
      if (start.second != 0) {
        ScanList(typed, walk, lexicon_.ListByFirstTwo(start.first, start.second, length), length, typedClasses, best);
        continue;
      }
      for (uint32_t letters = secondLetters; letters != 0; letters &= letters - 1) {
        const char16_t second = LetterOf(std::countr_zero(letters));
        ScanList(typed, walk, lexicon_.ListByFirstTwo(start.first, second, length), length, typedClasses, best);
      }
    }
  }
  return best.answer;
}

MisspellingAnswer MisspellingSearch::FindByScanningAll(std::u16string_view low) const {
  Best best;
  if (!Searchable(low)) return best.answer;
  const Typed typed(low, language_);
  const Lexicon::EntryRange all = lexicon_.AllEntries();
  for (uint32_t entry = all.begin; entry < all.end; ++entry) {
    const std::u16string_view key = lexicon_.KeyOf(entry);
    if (Admits(low, key, lexicon_.LetterMaskOf(entry))) Consider(typed, nullptr, key, lexicon_.CountOf(entry), 0.0f, best);
  }
  return best.answer;
}

bool AppliesByItself(const MisspellingConfidence& c) {
  // Capitals mid-sentence are names as often as misspelt words; a word
  // seen in real text is meant; a changed first letter is a guess.
  if (c.capitalMidSentence || c.typedCounts > 0.0f || !c.firstLetterKept || c.writtenWithoutUmlauts) return false;
  return c.distance <= kMostAppliedDistance && c.margin >= kLeastAppliedMargin &&
         c.replacementCount >= kLeastAppliedCount;
}

bool WrittenWithoutUmlauts(std::u16string_view low, std::u16string_view answer) {
  constexpr std::u16string_view kLetters = u"\u00E4\u00F6\u00FC\u00DF";
  if (low.find_first_of(kLetters) != std::u16string_view::npos) return false;
  if (answer.find_first_of(kLetters) == std::u16string_view::npos) return false;
  for (std::u16string_view spelling : {u"ae", u"oe", u"ue", u"ss"}) {
    if (low.find(spelling) != std::u16string_view::npos) return true;
  }
  return false;
}

}  // namespace tesselin
