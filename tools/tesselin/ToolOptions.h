// The command line of the tesselin tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/LanguageChooser.h"

namespace tesselin {

enum class ToolCommand { Decide, Correct };

struct ToolOptions {
  ToolCommand command = ToolCommand::Decide;
  Language language = Language::English;
  bool documentStart = false;
  bool batch = false;
  bool trace = false;
  std::optional<std::u16string> context;
  std::optional<std::u16string> dictionaries;
  std::optional<std::u16string> learned;
};

// Reads the arguments after the program name; false with `error` set on
// anything it does not understand.
bool ParseToolOptions(const std::vector<std::u16string>& arguments, ToolOptions& options, std::string& error);

// The usage text printed on bad arguments.
extern const char* const kToolUsage;

}  // namespace tesselin
