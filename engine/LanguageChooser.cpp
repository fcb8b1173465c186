/*
 * Scores the text before the caret by walking back through its words and adding up a log ratio of
 * how frequent each is in the two lexicons. RecordRecentWord fills the caller's queue of finished
 * words, and LanguageScore matches the walk against it, so both must normalise words alike.
 * ChooseLanguage then compares the sum with a bias towards the selected language and asks for
 * enough strong words before switching. The chooser itself keeps nothing between calls.
 */
#include "engine/LanguageChooser.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/CharClass.h"
#include "engine/CharCase.h"
#include "engine/Lexicon.h"

namespace tesselin {
namespace {


bool EndsSentenceOrLine(char16_t ch) {
  return ch == u'\n' || ch == u'\r' || ch == u'!' || ch == u'.' || ch == u'?';
}

bool HasDigit(std::u16string_view word) { return std::any_of(word.begin(), word.end(), IsDigit); }

// Lower-cased, with every apostrophe the straight one, as recent words are kept.
void Normalise(std::u16string& word) {
  // Changes the word in place, one character for one.
  for (char16_t& ch : word) ch = IsApostrophe(ch) ? u'\'' : ToLower(ch);
}

uint32_t CountIn(const Lexicon* lexicon, std::u16string_view word) {
  return lexicon != nullptr ? lexicon->Count(word) : 0;
}

uint64_t TotalOf(const Lexicon* lexicon) { return lexicon != nullptr ? lexicon->TotalCount() : 0; }

}  // namespace

void RecordRecentWord(RecentWords& recent, std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && !IsAlphanumeric(text[begin])) ++begin;
  while (end > begin && !IsAlphanumeric(text[end - 1])) --end;
  if (begin == end) return;
  std::u16string word(text.substr(begin, end - begin));
  Normalise(word);
  recent.push_back(std::move(word));
  // One word is added per call, so dropping one is enough to hold the limit.
  if (recent.size() > kMaxRecentWords) recent.pop_front();
}

LanguageChooser::LanguageChooser(const Lexicon* english, const Lexicon* german)
    : english_(english), german_(german) {}

// Natural logarithm of the German share over the English share. Adding one to each count keeps the
// ratio finite when one list lacks the word: counts of 99 and 0 under equal totals give log 100,
// about 4.6, which is cut to 3. A word neither list knows says nothing and gives 0.
double LanguageChooser::WordEvidence(std::u16string_view word) const {
  const uint32_t g = CountIn(german_, word);
  const uint32_t e = CountIn(english_, word);
  if (g == 0 && e == 0) return 0.0;
  const double germanShare =
      (static_cast<double>(g) + 1.0) / static_cast<double>(std::max<uint64_t>(TotalOf(german_), 1));
  const double englishShare =
      (static_cast<double>(e) + 1.0) / static_cast<double>(std::max<uint64_t>(TotalOf(english_), 1));
  const double limit = clamp_;
  return std::clamp(std::log(germanShare / englishShare), -limit, limit);
}

float LanguageChooser::LanguageScore(std::u16string_view context, const RecentWords& recent,
                                     bool includeCurrent, int32_t& englishStrong,
                                     int32_t& germanStrong) const {
  englishStrong = 0;
  germanStrong = 0;
  size_t remaining = recent.size();
  const bool atWord = !context.empty() && IsAlphanumeric(context.back());
  double weight = 1.0;
  double sum = 0.0;
  int32_t scored = 0;
  int misses = 0;
  // The limit is tested only after a word is scored, so a limit of zero must return here.
  if (maxWords_ <= 0) return 0.0f;

  size_t pos = context.size();
  bool firstWord = true;
  std::u16string word;  // one buffer for every word of the walk
  while (true) {
    while (pos > 0 && !IsAlphanumeric(context[pos - 1])) {
      // The weight is set, not multiplied: all words before the nearest sentence or line end count
      // half, however many ends lie between.
      if (EndsSentenceOrLine(context[pos - 1])) weight = sentenceWeight_;
      --pos;
    }
    if (pos == 0) break;

    const size_t end = pos;
    // An apostrophe belongs to the word only with an alphanumeric character before it, so "don't"
    // stays whole and an opening quote is left out.
    while (pos > 0 && (IsAlphanumeric(context[pos - 1]) ||
                       (pos >= 2 && IsApostrophe(context[pos - 1]) &&
                        IsAlphanumeric(context[pos - 2])))) {
      --pos;
    }
    word.assign(context.substr(pos, end - pos));
    Normalise(word);
    const bool isCurrent = firstWord && atWord;
    firstWord = false;
    // Skipped before the matching, so a word with digits is no miss.
    if (HasDigit(word)) continue;

    bool counts = false;
    // With nothing recorded every word counts, even the current one when `includeCurrent` is
    // false.
    if (recent.empty()) {
      counts = true;
    } else if (isCurrent) {
      counts = includeCurrent;
    } else {
      // Only words the user has just finished, in the order they were typed.
      const size_t oldestChecked = remaining >= 4 ? remaining - 4 : 0;
      for (size_t i = remaining; i > oldestChecked; --i) {
        if (recent[i - 1] == word) {
          counts = true;
          // Later steps of the walk may match only older entries. With "das", "ist", "gut"
          // recorded, matching "gut" leaves the first two for the words before it.
          remaining = i - 1;
          misses = 0;
          break;
        }
      }
      // One unmatched word is passed over; a second in a row ends the walk.
      if (!counts && ++misses >= 2) break;
    }
    if (!counts) continue;

    const double evidence = WordEvidence(word);
    // Strength is judged before the sentence weight, so words of earlier sentences can still be
    // strong.
    if (evidence >= strongThreshold_) ++germanStrong;
    if (evidence <= -static_cast<double>(strongThreshold_)) ++englishStrong;
    sum += evidence * weight;
    // A counted word uses up a place even when its evidence is 0.
    if (++scored >= maxWords_) break;
  }
  return static_cast<float>(sum);
}

Language LanguageChooser::ChooseLanguage(std::u16string_view context, bool selectedIsGerman,
                                         const RecentWords& recent, bool includeCurrent) const {
  int32_t englishStrong = 0;
  int32_t germanStrong = 0;
  const float score = LanguageScore(context, recent, includeCurrent, englishStrong, germanStrong);
  // With English selected the score must exceed 1 to favour German; with German selected it must
  // fall to -1 or below to favour English.
  const float b = selectedIsGerman ? -bias_ : bias_;
  const Language selected = selectedIsGerman ? Language::German : Language::English;
  const Language favoured = score - b > 0.0f ? Language::German : Language::English;
  if (favoured == selected) return selected;
  // The sum alone cannot switch: by default three words must each be strong for the favoured
  // language.
  const int32_t strong = favoured == Language::German ? germanStrong : englishStrong;
  return strong >= minStrongWords_ ? favoured : selected;
}

}  // namespace tesselin
