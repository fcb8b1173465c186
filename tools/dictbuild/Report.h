// The figures of a built dictionaries folder: entries, file sizes, how much
// of a development text the lists know, and what loading both languages costs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tesselin::dictbuild {

struct ReportInput {
  std::string folder;                      // the built dictionaries folder
  std::vector<std::string> englishTexts;   // development texts, never sources
  std::vector<std::string> germanTexts;
};

// The running-text tokens of a text: the engine's word shape (letters and
// digits, with apostrophes after them), curly apostrophes made straight;
// tokens with a digit or without a letter are left out.
std::vector<std::u16string> TextTokens(std::u16string_view text);

bool PrintReport(const ReportInput& input, std::ostream& out, std::string& error);

}  // namespace tesselin::dictbuild
