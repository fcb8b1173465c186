// dictbuild: writes the English and German dictionaries folder from the
// Debian word-list and frequency packages and the project's hand-written
// lists; with --report, prints the figures of a built folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "engine/DictionaryImage.h"
#include "tools/dictbuild/DictionaryWriter.h"
#include "tools/dictbuild/LanguageSources.h"
#include "tools/dictbuild/Report.h"
#include "tools/dictbuild/SourceText.h"

namespace {

using namespace tesselin::dictbuild;

// Shown with exit code 2 when Parse refuses the arguments. The bracketed options are the ones
// Parse lets a caller leave out.
constexpr const char* kUsage =
    "usage: dictbuild --out DIR --lists DIR --onboard DIR --scowl DIR --ngerman FILE\n"
    "                 --hunspell-dic FILE --hunspell-aff FILE --translations FILE\n"
    "                 --misspellings FILE\n"
    "                 [--unmunch PROGRAM] [--work DIR]\n"
    "       dictbuild --report --out DIR [--dev-en FILE]... [--dev-de FILE]...\n";

// Filled by Parse; an empty string means the option was not given, which is how the required ones
// are checked and how Build knows to choose a work folder itself.
struct Options {
  bool report = false;
  std::string out;
  SourcePaths paths;
  std::vector<std::string> devEnglish;
  std::vector<std::string> devGerman;
};

// Returns false for an unknown option, a missing value or a missing required option. A
// single-valued option given twice keeps its last value, while --dev-en and --dev-de collect
// theirs in order.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report") {
      o.report = true;
      continue;
    }
    // Every option but --report takes a value, so one at the very end is refused. The value is
    // taken as it stands, even when it begins with two dashes.
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--out") o.out = value;
    else if (arg == "--lists") o.paths.listsDir = value;
    else if (arg == "--onboard") o.paths.onboardDir = value;
    else if (arg == "--scowl") o.paths.scowlDir = value;
    else if (arg == "--ngerman") o.paths.ngerman = value;
    else if (arg == "--hunspell-dic") o.paths.hunspellDic = value;
    else if (arg == "--hunspell-aff") o.paths.hunspellAff = value;
    else if (arg == "--translations") o.paths.translations = value;
    else if (arg == "--misspellings") o.paths.misspellings = value;
    else if (arg == "--unmunch") o.paths.unmunch = value;
    else if (arg == "--work") o.paths.workDir = value;
    else if (arg == "--dev-en") o.devEnglish.push_back(value);
    else if (arg == "--dev-de") o.devGerman.push_back(value);
    else return false;
  }
  // Both modes need --out: a build writes there and a report reads from there. The source paths
  // matter to a build alone, so a report returns before they are checked.
  if (o.out.empty()) return false;
  if (o.report) return true;
  const auto& p = o.paths;
  return !p.listsDir.empty() && !p.onboardDir.empty() && !p.scowlDir.empty() && !p.ngerman.empty() &&
         !p.hunspellDic.empty() && !p.hunspellAff.empty() && !p.translations.empty() && !p.misspellings.empty();
}

// Takes the options by mutable reference because an absent --work is filled in with the output
// folder before the paths go to the language builders.
int Build(Options& o) {
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (o.paths.workDir.empty()) o.paths.workDir = o.out;
  std::filesystem::create_directories(o.paths.workDir, ec);
  std::string error;
  // The languages run in turn and the first failure ends the build, so a failure in German leaves
  // the English files already written in the output folder.
  for (auto* build : {&BuildEnglish, &BuildGerman}) {
    // The || chain fixes the order: build, write the dictionary, then write its image. The image
    // step gets only the folder and the tag, and it is not reached when an earlier step fails;
    // whichever fails leaves its message in `error`.
    const auto dictionary = (*build)(o.paths, error);
    if (!dictionary || !WriteDictionary(*dictionary, o.out, error) ||
        !tesselin::WriteDictionaryImage(tesselin::DecodeUtf8(o.out + "/"), tesselin::DecodeUtf8(dictionary->tag),
                                        error)) {
      std::cerr << "dictbuild: " << error << "\n";
      return 1;
    }
    std::cout << "dictbuild: " << dictionary->tag << ": " << dictionary->main.size() << " words, "
              << dictionary->names.size() << " names, " << dictionary->contractions.size() << " contractions";
    if (!dictionary->droppedContractionKeys.empty()) {
      std::cout << " (left out, common words:";
      for (const auto& key : dictionary->droppedContractionKeys) std::cout << ' ' << Narrow(key);
      std::cout << ")";
    }
    std::cout << "\n";
  }
  // The licences of the sources travel with the built files.
  std::ifstream notice(o.paths.listsDir + "/NOTICE", std::ios::binary);
  // A missing NOTICE fails the whole run, even though both dictionaries have been written by now.
  if (!notice) {
    std::cerr << "dictbuild: cannot read " << o.paths.listsDir << "/NOTICE\n";
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(notice)), std::istreambuf_iterator<char>());
  if (!WriteFileReplacing(o.out + "/NOTICE", text, error)) {
    std::cerr << "dictbuild: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.report) {
    std::string error;
    if (!PrintReport({options.out, options.devEnglish, options.devGerman}, std::cout, error)) {
      std::cerr << "dictbuild: " << error << "\n";
      return 1;
    }
    return 0;
  }
  return Build(options);
}
