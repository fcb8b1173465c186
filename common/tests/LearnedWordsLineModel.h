// The plain model of the learned-words grammar for tests and fuzzing: the
// lines of a file applied one at a time with the list operations, each
// look-up a search of the list. The parse must give the same list.
#pragma once

#include <string>
#include <string_view>

#include "common/LearnedWords.h"
#include "common/Utf8.h"

namespace tesselin {

inline LearnedWordsList ApplyLinesOneByOne(std::string_view bytes) {
  LearnedWordsList list;
  const std::u16string text = DecodeUtf8(bytes);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!line.empty() && line.front() == u'-') {
      if (IsLearnableWord(line.substr(1))) TakeBackLearnedWord(list, line.substr(1));
    } else if (IsLearnableWord(line)) {
      AddLearnedWord(list, line);
    }
    start = end + 1;
  }
  return list;
}

}  // namespace tesselin
