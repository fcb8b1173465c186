// Where the builder finds its inputs, and the two language recipes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictbuild/Dictionary.h"

namespace tesselin::dictbuild {

struct SourcePaths {
  std::string onboardDir;   // n-gram count files <tag>.lm
  std::string scowlDir;     // SCOWL lists <class>.<size level>
  std::string ngerman;      // German word forms, one per line
  std::string hunspellDic;  // German Hunspell dictionary
  std::string hunspellAff;
  std::string translations;  // German-English dictionary, "German :: English" lines
  std::string misspellings;  // English misspellings, "mistake||correction" lines
  std::string unmunch = "unmunch";
  std::string listsDir;     // the project's hand-written lists
  std::string workDir;      // scratch files of the build
};

// SCOWL entries of the given classes ("english-words", ...) up to a size
// level, each with the lowest level it appears at.
std::optional<std::vector<std::pair<std::u16string, int>>> ReadScowl(const std::string& dir,
                                                                      const std::vector<std::string>& classes,
                                                                      int maxLevel);

std::optional<Dictionary> BuildEnglish(const SourcePaths& paths, std::string& error);
std::optional<Dictionary> BuildGerman(const SourcePaths& paths, std::string& error);

}  // namespace tesselin::dictbuild
