// Watching finished words: the kept word after a take-back, and unknown words
// that the user types as they are often enough to learn them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tesselin {

// True when word stands immediately before the last character of before.
bool StandsBeforeLastCharacter(std::u16string_view before, std::u16string_view word);
// The same, and that last character is not a digit: the word was finished by it.
bool FinishedBy(std::u16string_view before, std::u16string_view word);

// A word that a take-back restored and the user has not finished yet.
struct KeptWord {
  bool active = false;
  std::u16string word;
  bool learnOnFinish = false;

  void Clear() { *this = KeptWord{}; }
  bool Holds(std::u16string_view other) const { return active && word == other; }
};

// Applies one refresh to the kept word. While the word is still at the caret
// the decision's replace flags are cleared; when it was finished and is to
// be learned, the word comes back.
std::optional<std::u16string> WatchKeptWord(KeptWord& kept, std::u16string_view before,
                                            std::u16string_view decisionWord, bool& replace,
                                            bool& replaceIgnoringSentenceStart);

// Finished-word tracking over successive refreshes.
class FinishedWords {
 public:
  static constexpr size_t kMaxCountedWords = 1000;
  static constexpr int32_t kTypedTimesToLearn = 3;

  struct Outcome {
    std::optional<std::u16string> recentWord;  // for the language chooser
    std::optional<std::u16string> learnWord;   // typed often enough: learn it
  };

  using UnknownTest = std::function<bool(std::u16string_view)>;

  // One refresh with the text before the caret and the fresh decision.
  Outcome CountTypedWord(std::u16string_view before, std::u16string_view decisionWord,
                         bool decisionReplace, const UnknownTest& isUnknownWord);

  bool trackFinishedWords = false;
  std::u16string previousWord;
  bool previousWordUnknown = false;

  int32_t TypedCount(const std::u16string& word) const;
  size_t CountedWords() const { return typedWordCounts_.size(); }

 private:
  std::unordered_map<std::u16string, int32_t> typedWordCounts_;
};

}  // namespace tesselin
