// German word forms from a Hunspell dictionary: stand-alone stems are
// expanded by the `unmunch` tool into every inflected form.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselin::dictbuild {

struct HunspellForms {
  std::vector<std::u16string> forms;  // every expanded stand-alone form, as written
  std::vector<std::u16string> names;  // stems flagged as proper names
};

struct HunspellInput {
  std::string dicPath;
  std::string affPath;
  std::string unmunchProgram;  // path or name on PATH
  std::string workDir;         // where the filtered stem list is written
  // Flag set (exactly) that marks a proper name in this dictionary.
  std::string nameFlags = "S";
};

// Stems that may stand alone: entries carrying the affix file's
// ONLYINCOMPOUND, NEEDAFFIX or FORBIDDENWORD flag only exist inside compounds
// (the lower-case "haus" of "Rathaus"), so they are dropped before expansion.
std::vector<std::string> StandaloneStems(const std::vector<std::string>& dicLines,
                                         const std::string& excludedFlags);

// The flag letters that the affix file gives to compound-only, affix-needing
// and forbidden entries.
std::string ExcludedFlags(const std::vector<std::string>& affLines);

// An expanded form that is a real word on its own: a plain word without an
// inner capital (the gender forms "LehrerIn" are not words people type).
bool IsStandaloneForm(const std::u16string& form);

std::optional<HunspellForms> ExpandHunspell(const HunspellInput& input, std::string& error);

}  // namespace tesselin::dictbuild
