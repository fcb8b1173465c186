// The project's hand-written lists under dictionaries/.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictbuild/WordListMerge.h"

namespace tesselin::dictbuild {

// Word-set style: "#" starts a comment, items are trimmed; empty lines skipped.
std::optional<std::vector<std::u16string>> ReadItemList(const std::string& path);

// Contractions: "key replacement" lines. Lines beginning with "#" are the
// list's source notes (the engine's format has no comments, so they are
// stripped here and never written out).
std::optional<std::vector<std::pair<std::u16string, std::u16string>>> ReadContractionList(
    const std::string& path);

// Word additions: "word", "word count" or "word =other" items (comments as
// in item lists); a word without a count gets `defaultCount` when the corpus
// lacks it; a given count is the least the word gets; "=other" makes the
// merged count of the word `other` its least count.
std::optional<std::vector<SourceForm>> ReadAdditionList(const std::string& path, uint32_t defaultCount);

}  // namespace tesselin::dictbuild

namespace tesselin::dictbuild {

// All hand-written lists of one language tag, <tag>_<list>.txt in the folder.
struct LanguageLists {
  std::vector<SourceForm> additions;  // main-list words the sources lack
  std::vector<SourceForm> names;      // names the sources lack
  std::vector<std::u16string> removals;
  std::vector<std::pair<std::u16string, std::u16string>> contractions;
  std::vector<std::u16string> abbreviations;
  std::vector<std::u16string> nounMarkers;
  std::vector<std::u16string> sStems;
};

// Every list must exist (an empty list is a file with comments only).
std::optional<LanguageLists> ReadLanguageLists(const std::string& folder, const std::string& tag,
                                               uint32_t additionFloor, std::string& error);

}  // namespace tesselin::dictbuild
