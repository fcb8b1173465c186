#include "common/LearnedWords.h"

#include <algorithm>
#include <deque>

#include "common/CharClass.h"
#include "common/Utf8.h"
#include "common/Xxh3.h"

namespace tesselin {

namespace {

constexpr size_t kMinWordLength = 2;
constexpr size_t kMaxWordLength = 31;

bool IsCurlyQuote(char16_t ch) { return ch == 0x2018 || ch == 0x2019; }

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

// The list being built by a parse: entries in order of first appearance,
// found through an open-addressing table of entry numbers, by a hash keyed
// per process: a file whose words were chosen to share slots under a known
// hash would make every look-up walk all of them. The words are
// views into text that outlives the parse. A removed entry stays in place
// with count 0 and is passed over; a word that appears again is a new entry
// at the end, and its slot moves to it.
class LearnedWordsIndex {
 public:
  void Add(std::u16string_view word) {
    const size_t hash = HashOf(word);
    uint32_t& slot = SlotFor(word, hash);
    if (slot != kEmpty && entries_[slot].count > 0) {
      ++entries_[slot].count;
      return;
    }
    const bool fresh = slot == kEmpty;
    slot = static_cast<uint32_t>(entries_.size());
    entries_.push_back({word, hash, 1});
    ++live_;
    if (fresh && ++used_ * 2 > slots_.size()) Grow();
  }

  void TakeBack(std::u16string_view word) {
    if (slots_.empty()) return;
    const uint32_t slot = SlotFor(word, HashOf(word));
    if (slot == kEmpty || entries_[slot].count < 1) return;
    if (--entries_[slot].count < 1) --live_;
  }

  LearnedWordsList List() const {
    LearnedWordsList list;
    list.reserve(live_);
    for (const Entry& entry : entries_) {
      if (entry.count > 0) list.push_back({std::u16string(entry.word), entry.count});
    }
    return list;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  struct Entry {
    std::u16string_view word;
    size_t hash;
    int32_t count;
  };

  static size_t HashOf(std::u16string_view word) {
    return static_cast<size_t>(ProcessKeyedHash(word.data(), word.size() * sizeof(char16_t)));
  }

  uint32_t& SlotFor(std::u16string_view word, size_t hash) {
    if (slots_.empty()) slots_.assign(1024, kEmpty);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      uint32_t& slot = slots_[i];
      if (slot == kEmpty) return slot;
      const Entry& entry = entries_[slot];
      if (entry.hash == hash && entry.word == word) return slot;
    }
  }

  // Twice the slots; removed entries are left out, which changes nothing:
  // no word finds them any more than it finds a word that never came.
  void Grow() {
    slots_.assign(slots_.size() * 2, kEmpty);
    const size_t mask = slots_.size() - 1;
    used_ = 0;
    for (uint32_t n = 0; n < entries_.size(); ++n) {
      if (entries_[n].count < 1) continue;
      size_t i = entries_[n].hash & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = n;
      ++used_;
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
  size_t used_ = 0;  // slots that are not empty
  size_t live_ = 0;  // entries with a count
};

}  // namespace

bool IsLearnableWord(std::u16string_view word) {
  if (word.size() < kMinWordLength || word.size() > kMaxWordLength || word.front() == u'-') return false;
  bool hasLetter = false;
  for (char16_t ch : word) {
    // ASCII is settled here: of it only A-Z and a-z are letters and 0-9
    // digits, on every platform, and a reload checks millions of these.
    if (ch < 0x80) {
      if ((ch | 0x20) >= u'a' && (ch | 0x20) <= u'z') {
        hasLetter = true;
      } else if ((ch < u'0' || ch > u'9') && ch != u'\'' && ch != u'-') {
        return false;
      }
    } else if (IsAlphabetic(ch)) {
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
  // A file grows by one line per event, so the parse must stay linear: words
  // are found through a hash index instead of a search of the list.
  LearnedWordsIndex index;
  std::deque<std::u16string> straightened;  // words that held a curly quote
  auto straight = [&](std::u16string_view word) -> std::u16string_view {
    if (std::none_of(word.begin(), word.end(), IsCurlyQuote)) return word;
    return straightened.emplace_back(StraightenApostrophes(word));
  };
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string_view::npos) end = all.size();
    std::u16string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == u'-') {
      const std::u16string_view word = line.substr(1);
      if (IsLearnableWord(word)) index.TakeBack(straight(word));
    } else if (IsLearnableWord(line)) {
      index.Add(straight(line));
    }
    start = end + 1;
  }
  return index.List();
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
