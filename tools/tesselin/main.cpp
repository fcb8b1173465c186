// tesselin: the correction engines on the command line.
//   decide   prints the decision for a context (or for each line of standard input)
//   correct  types standard input with autocorrect on and prints the result
#include <cstdio>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "tools/tesselin/Autocorrect.h"
#include "tools/tesselin/DecisionLine.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/ProgramEnvironment.h"
#include "tools/tesselin/ToolOptions.h"

namespace tesselin {
namespace {

std::string ReadStandardInput() {
  std::string bytes;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
  return bytes;
}

void Write(std::FILE* stream, const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

// A long context loses its front, since the word to decide is at its end. The result is a view and
// must not outlive the text passed in.
std::u16string_view LastContextCharacters(std::u16string_view context) {
  return context.size() > kContextLength ? context.substr(context.size() - kContextLength) : context;
}

// Without --batch one context gives one decision. With it, all of standard input is read before
// anything is written, and each line, blank ones included, gets its own decision in input order.
int RunDecide(const Engines& engines, const ToolOptions& options) {
  const CorrectionEngine& engine = engines.For(options.language);
  auto decideLine = [&](std::u16string_view context) {
    return FormatDecision(engine.Decide(LastContextCharacters(context), options.documentStart)) + "\n";
  };
  if (!options.batch) {
    Write(stdout, decideLine(options.context.value_or(u"")));
    // The flush brings out a write error, such as a full disk, while the exit code can still
    // report it.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const std::u16string input = DecodeUtf8(ReadStandardInput());
  std::string output;
  size_t lineStart = 0;
  while (lineStart < input.size()) {
    size_t lineEnd = input.find(u'\n', lineStart);
    // For "ab\r\ncd" the first round has lineEnd 3 and next 4, the second has both at 6. A newline
    // at the very end starts no further line.
    const size_t next = lineEnd == std::u16string::npos ? input.size() : lineEnd + 1;
    if (lineEnd == std::u16string::npos) lineEnd = input.size();
    std::u16string_view line = std::u16string_view(input).substr(lineStart, lineEnd - lineStart);
    // Otherwise the context of a line with a Windows ending would end in "\r" instead of its last
    // word.
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    output += decideLine(line);
    lineStart = next;
  }
  Write(stdout, output);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunCorrect(const Engines& engines, const ToolOptions& options) {
  Autocorrector typist(engines, options.language);
  // The callback is set before TypeAll so that it is in place for the first correction. It writes
  // to stderr, which keeps stdout to the corrected text.
  if (options.trace) {
    typist.OnCorrection([](const Correction& c) {
      Write(stderr, EncodeUtf8(c.typed) + " -> " + EncodeUtf8(c.replacement) + " (" +
                        EncodeUtf8(LanguageTag(c.language)) + ")\n");
    });
  }
  typist.TypeAll(DecodeUtf8(ReadStandardInput()));
  Write(stdout, EncodeUtf8(typist.Text()));
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Run(int argc, char** argv) {
  // Comes before any reading or writing, so that no byte passes through in text mode.
  UseBinaryStandardStreams();
  ToolOptions options;
  std::string error;
  // Exit code 2 means a bad command line; 1 means that loading or writing failed.
  if (!ParseToolOptions(ProgramArguments(argc, argv), options, error)) {
    Write(stderr, "tesselin: " + error + "\n" + kToolUsage);
    return 2;
  }
  // ProgramFolder() ends in a separator or is empty; when empty, this names "dictionaries" in the
  // current folder.
  const std::u16string folder = options.dictionaries.value_or(ProgramFolder() + u"dictionaries");
  Engines engines;
  // The test stops at the first failure, so learned words are loaded only on top of loaded
  // dictionaries and `error` tells of the step that failed.
  if (!engines.Load(folder, error) || (options.learned && !engines.LoadLearnedWords(*options.learned, error))) {
    Write(stderr, "tesselin: " + error + "\n");
    return 1;
  }
  return options.command == ToolCommand::Decide ? RunDecide(engines, options) : RunCorrect(engines, options);
}

}  // namespace
}  // namespace tesselin

int main(int argc, char** argv) { return tesselin::Run(argc, argv); }
