// A reload of a large learned-words file made on the background queue: read,
// parsed and made into both engines' learned lexicons away from the keys,
// then taken in whole by the document's thread. A small file is reloaded in
// place, at once, as it costs less than a key.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/LearnedWords.h"
#include "common/LearnedWordsTable.h"
#include "engine/CorrectionEngine.h"

namespace tesselin {

// Up to this size a reload takes a few milliseconds even under load.
inline constexpr uint64_t kInPlaceReloadMaxBytes = 256 * 1024;

// The engines' form of the user's list.
std::vector<LearnedWord> EngineLearnedWords(const LearnedWordsList& list);

// The learned-words file is larger than a reload in place should read.
bool LearnedWordsFileIsLarge();

class LearnedWordsReload {
 public:
  struct Result {
    LearnedWordsTable table;
    LearnedLexicon english;
    LearnedLexicon german;
  };

  // Queues a reload for the engines the makers come from; `editsAtStart`
  // is the caller's count of its own changes to the list so far.
  static std::shared_ptr<LearnedWordsReload> Start(LearnedLexiconMaker english, LearnedLexiconMaker german,
                                                   uint32_t editsAtStart);

  // The result, taken out, once the background has made it.
  std::optional<Result> TakeResult();
  uint32_t EditsAtStart() const { return editsAtStart_; }

  explicit LearnedWordsReload(uint32_t editsAtStart) : editsAtStart_(editsAtStart) {}

 private:
  const uint32_t editsAtStart_;
  std::mutex mutex_;
  std::optional<Result> result_;
};

}  // namespace tesselin
