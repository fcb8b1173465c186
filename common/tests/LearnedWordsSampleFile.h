// Learned-words files of a chosen size for the benchmarks: distinct words,
// each kept twice (two lines in a row), as a long-used file holds them.
#pragma once

#include <cstddef>
#include <string>

namespace tesselin {

// Lines of distinct lower-case words ("ql" and a base-26 number), two lines
// per word, until `lines` lines are written or the next line would make the
// file `maxBytes` bytes or more.
inline std::string LearnedWordsSampleFile(size_t lines, size_t maxBytes = static_cast<size_t>(-1)) {
  std::string bytes;
  std::string word;
  for (size_t i = 0; lines > 0; ++i) {
    word = "ql";
    for (size_t n = i; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
    word += '\n';
    for (int copy = 0; copy < 2; ++copy) {
      if (bytes.size() + word.size() >= maxBytes) return bytes;
      bytes += word;
      if (--lines == 0) break;
    }
  }
  return bytes;
}

}  // namespace tesselin
