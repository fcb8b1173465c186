#include "common/LearnedWords.h"

#include <algorithm>

#include "common/Utf8.h"
#include "common/CharClass.h"

namespace tesselin {

namespace {

constexpr size_t kMinWordLength = 2;
constexpr size_t kMaxWordLength = 31;

bool IsApostrophe(char16_t ch) { return ch == u'\'' || ch == 0x2018 || ch == 0x2019; }

std::vector<LearnedEntry>::iterator FindEntry(LearnedWordsList& list, std::u16string_view word) {
  return std::find_if(list.begin(), list.end(), [&](const LearnedEntry& e) { return e.word == word; });
}

// Forget matches the word however the user capitalised it, within Latin-1.
char16_t FoldForForget(char16_t ch) {
  const bool upper = (ch >= u'A' && ch <= u'Z') || (ch >= 0x00C0 && ch <= 0x00DE && ch != 0x00D7);
  return upper ? static_cast<char16_t>(ch + 32) : ch;
}

std::u16string FoldForForget(std::u16string_view word) {
  std::u16string folded(word);
  for (char16_t& ch : folded) ch = FoldForForget(ch);
  return folded;
}

}  // namespace

bool IsLearnableWord(std::u16string_view word) {
  if (word.size() < kMinWordLength || word.size() > kMaxWordLength || word.front() == u'-') return false;
  bool hasLetter = false;
  for (char16_t ch : word) {
    if (IsAlphabetic(ch)) {
      hasLetter = true;
    } else if (!IsDigit(ch) && !IsApostrophe(ch) && ch != u'-') {
      return false;
    }
  }
  return hasLetter;
}

std::u16string StraightenApostrophes(std::u16string_view word) {
  std::u16string straight(word);
  for (char16_t& ch : straight) {
    if (IsApostrophe(ch)) ch = u'\'';
  }
  return straight;
}

void AddLearnedWord(LearnedWordsList& list, std::u16string_view word) {
  const std::u16string straight = StraightenApostrophes(word);
  auto entry = FindEntry(list, straight);
  if (entry != list.end()) {
    ++entry->count;
  } else {
    list.push_back({straight, 1});
  }
}

void TakeBackLearnedWord(LearnedWordsList& list, std::u16string_view word) {
  const std::u16string straight = StraightenApostrophes(word);
  auto entry = FindEntry(list, straight);
  if (entry == list.end()) return;
  if (--entry->count < 1) list.erase(entry);
}

int32_t LearnedCount(const LearnedWordsList& list, std::u16string_view word) {
  const std::u16string straight = StraightenApostrophes(word);
  for (const LearnedEntry& entry : list) {
    if (entry.word == straight) return entry.count;
  }
  return 0;
}

std::string WordRecordLine(std::u16string_view word) {
  std::string line = EncodeUtf8(StraightenApostrophes(word));
  line += '\n';
  return line;
}

std::string TakeBackRecordLine(std::u16string_view word) {
  std::string line(1, '-');
  line += WordRecordLine(word);
  return line;
}

LearnedWordsList ParseLearnedWords(std::string_view bytes) {
  const std::u16string text = DecodeUtf8(bytes);
  const std::u16string_view all(text);
  LearnedWordsList list;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string_view::npos) end = all.size();
    std::u16string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == u'-') {
      const std::u16string_view word = line.substr(1);
      if (IsLearnableWord(word)) TakeBackLearnedWord(list, word);
    } else if (IsLearnableWord(line)) {
      AddLearnedWord(list, line);
    }
    start = end + 1;
  }
  return list;
}

std::string SerializeLearnedWords(const LearnedWordsList& list) {
  std::string bytes;
  for (const LearnedEntry& entry : list) {
    const std::string line = WordRecordLine(entry.word);
    for (int32_t i = 0; i < entry.count; ++i) bytes += line;
  }
  return bytes;
}

size_t RemoveForgottenWords(LearnedWordsList& list, const std::vector<std::u16string>& words) {
  std::vector<std::u16string> folded;
  folded.reserve(words.size());
  for (const std::u16string& word : words) folded.push_back(FoldForForget(word));
  const size_t before = list.size();
  std::erase_if(list, [&](const LearnedEntry& entry) {
    return std::find(folded.begin(), folded.end(), FoldForForget(entry.word)) != folded.end();
  });
  return before - list.size();
}

}  // namespace tesselin
