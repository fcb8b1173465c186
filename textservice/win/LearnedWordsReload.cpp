#include "textservice/win/LearnedWordsReload.h"

#include "common/MappedFile.h"
#include "common/win/LearnedWordsFile.h"
#include "textservice/win/BackgroundQueue.h"

namespace tesselin {

std::vector<LearnedWord> EngineLearnedWords(const LearnedWordsList& list) {
  std::vector<LearnedWord> words;
  words.reserve(list.size());
  for (const LearnedEntry& entry : list) words.push_back({entry.word, entry.count});
  return words;
}

bool LearnedWordsFileIsLarge() {
  const std::optional<FileStamp> stamp = StampOfFile(LearnedWordsPath());
  // A file without a stamp counts as not large, and so does one of exactly 262144 bytes.
  return stamp && stamp->size > kInPlaceReloadMaxBytes;
}

std::shared_ptr<LearnedWordsReload> LearnedWordsReload::Start(LearnedLexiconMaker english, LearnedLexiconMaker german,
                                                              uint32_t editsAtStart) {
  auto reload = std::make_shared<LearnedWordsReload>(editsAtStart);
  // The queue runs tasks in order, so the file read here holds every record
  // appended before the reload began, and none appended after.
  RunInBackground([reload, english = std::move(english), german = std::move(german)] {
    Result result;
    const LearnedWordsList list = ParseLearnedWords(ReadLearnedWordsFile());
    result.table = LearnedWordsTable(list);
    const std::vector<LearnedWord> words = EngineLearnedWords(list);
    result.english = english.Make(words);
    result.german = german.Make(words);
    std::lock_guard<std::mutex> lock(reload->mutex_);
    reload->result_ = std::move(result);
  });
  return reload;
}

std::optional<LearnedWordsReload::Result> LearnedWordsReload::TakeResult() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<Result> result = std::move(result_);
  // A moved-from optional still holds a value, so without the reset a second call would return a
  // moved-from Result.
  result_.reset();
  return result;
}

}  // namespace tesselin
