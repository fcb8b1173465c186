/*
 * Turns a decision into one line of seven tab-separated fields in a fixed order. Text fields are
 * written as UTF-8 without escaping, and an empty one still keeps its tabs.
 */
#include "tools/tesselin/DecisionLine.h"

#include "common/Utf8.h"

namespace tesselin {

std::string FormatDecision(const Decision& d) {
  auto flag = [](bool value) { return value ? "1" : "0"; };
  std::string line = std::to_string(d.start);
  line += '\t';
  line += EncodeUtf8(d.word);
  line += '\t';
  line += EncodeUtf8(d.suggestion);
  line += '\t';
  line += flag(d.replace);
  line += '\t';
  line += EncodeUtf8(d.alternative);
  line += '\t';
  line += flag(d.replaceIgnoringSentenceStart);
  line += '\t';
  line += flag(d.isCompletion);
  return line;
}

}  // namespace tesselin
