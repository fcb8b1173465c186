/*
 * Parses the command line in one pass from left to right, trying each argument against an ordered
 * chain of tests. Some tests depend on the command seen so far, so the flags of a command are
 * accepted only after it, while the folder, file and language options may stand on either side.
 * Checks that need the whole line follow the loop. On failure `options` may already be partly
 * filled.
 */
#include "tools/tesselin/ToolOptions.h"

#include "common/Utf8.h"

namespace tesselin {

const char* const kToolUsage =
    "usage: tesselin [--dictionaries DIR] [--learned FILE] decide [--lang en_US|de_DE] "
    "[--document-start] [--batch] [CONTEXT]\n"
    "       tesselin [--dictionaries DIR] [--learned FILE] correct [--lang en_US|de_DE] [--trace]\n";

bool ParseToolOptions(const std::vector<std::u16string>& arguments, ToolOptions& options, std::string& error) {
  // Kept apart from options.command, whose default Decide could not show that no command was
  // given.
  std::optional<ToolCommand> command;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    // Takes the next argument whatever it looks like and moves `i` past it, so the loop does not
    // read a value as an option.
    auto value = [&](std::optional<std::u16string>& target) {
      if (i + 1 >= arguments.size()) {
        error = EncodeUtf8(argument) + " needs a value";
        return false;
      }
      target = arguments[++i];
      return true;
    };
    // `decide -- -teh` gives the context "-teh". A "--" that comes last, or after a context, falls
    // through to the error.
    if (command == ToolCommand::Decide && argument == u"--" && i + 1 < arguments.size() && !options.context) {
      options.context = arguments[++i];  // a context that begins with "-"
    } else if (argument == u"--dictionaries") {
      if (!value(options.dictionaries)) return false;
    } else if (argument == u"--learned") {
      if (!value(options.learned)) return false;
    } else if (argument == u"--lang") {
      std::optional<std::u16string> tag;
      if (!value(tag)) return false;
      if (*tag == u"en_US") {
        options.language = Language::English;
      } else if (*tag == u"de_DE") {
        options.language = Language::German;
      } else {
        error = "unknown language " + EncodeUtf8(*tag) + " (en_US or de_DE)";
        return false;
      }
    } else if (!command && argument == u"decide") {
      command = ToolCommand::Decide;
    } else if (!command && argument == u"correct") {
      command = ToolCommand::Correct;
    } else if (command == ToolCommand::Decide && argument == u"--document-start") {
      options.documentStart = true;
    } else if (command == ToolCommand::Decide && argument == u"--batch") {
      options.batch = true;
    } else if (command == ToolCommand::Correct && argument == u"--trace") {
      options.trace = true;
    } else if (command == ToolCommand::Decide && !options.context && (argument.empty() || argument[0] != u'-')) {
      // `decide ab cd` fails at "cd", so a context with spaces must come as a single argument.
      options.context = argument;
    } else {
      error = "unexpected argument " + EncodeUtf8(argument);
      return false;
    }
  }
  if (!command) {
    error = "no command given";
    return false;
  }
  if (options.batch && options.context) {
    error = "--batch reads contexts from standard input; no CONTEXT argument";
    return false;
  }
  options.command = *command;
  return true;
}

}  // namespace tesselin
