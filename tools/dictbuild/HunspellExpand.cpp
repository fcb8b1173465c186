/*
 * Expands the stand-alone stems of a Hunspell dictionary into inflected forms by running an
 * outside program. ExpandHunspell reads both files, takes the flags to shun from the affix lines,
 * filters the stems with them, collects names straight from those stems and writes the stems to a
 * scratch file. RunCapture returns the program's whole output, which is then cut into lines and
 * filtered again, because expansion can yield forms unfit to stand alone.
 */
#include "tools/dictbuild/HunspellExpand.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/CharClass.h"
#include "tools/dictbuild/SourceText.h"

extern char** environ;

namespace tesselin::dictbuild {

namespace {

std::optional<std::vector<std::string>> ReadByteLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // The file is read in binary mode, so a Windows line end leaves its carriage return, which
    // would otherwise stick to the flags.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Splits "word/flags" (morphological fields after a blank are ignored).
std::pair<std::string, std::string> SplitEntry(const std::string& line) {
  const std::string entry = line.substr(0, line.find_first_of(" \t"));
  const size_t slash = entry.find('/');
  if (slash == std::string::npos) return {entry, ""};
  return {entry.substr(0, slash), entry.substr(slash + 1)};
}

// Runs the program with the given arguments (no shell is involved) and
// returns what it wrote to standard output.
std::optional<std::string> RunCapture(const std::vector<std::string>& argv, std::string& error) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = "pipe failed";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own write end, or read would never report end of file once the
  // child exits.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    error = "cannot start " + argv[0];
    return std::nullopt;
  }
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // block on its write and never exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = argv[0] + " failed";
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::string ExcludedFlags(const std::vector<std::string>& affLines) {
  std::string flags;
  for (const auto& line : affLines) {
    std::istringstream in(line);
    std::string key, flag;
    in >> key >> flag;
    // Only one-character flags are taken, since the result is used as a set of characters:
    // "NEEDAFFIX h" and "FORBIDDENWORD d" together give "hd".
    if ((key == "ONLYINCOMPOUND" || key == "NEEDAFFIX" || key == "FORBIDDENWORD") && flag.size() == 1)
      flags += flag;
  }
  return flags;
}

std::vector<std::string> StandaloneStems(const std::vector<std::string>& dicLines,
                                         const std::string& excludedFlags) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < dicLines.size(); ++i) {
    const std::string& line = dicLines[i];
    // The first line is the entry count; indented lines are the header text.
    if (i == 0 || line.empty() || line[0] == '\t' || line[0] == ' ') continue;
    const auto [word, flags] = SplitEntry(line);
    // One shared character is enough to drop an entry: with "hd" excluded, "haus/Shp" goes. If no
    // flags are excluded, find_first_of finds nothing and only entries without a word are dropped
    // here.
    if (word.empty() || flags.find_first_of(excludedFlags) != std::string::npos) continue;
    kept.push_back(line);
  }
  return kept;
}

bool IsStandaloneForm(const std::u16string& form) {
  if (!IsPlainWord(form)) return false;
  // Only a capital right after a lower-case letter counts as inner, so a word written in capitals
  // throughout passes this test.
  for (size_t i = 1; i < form.size(); ++i)
    if (IsUpperCase(form[i]) && IsLowerCase(form[i - 1])) return false;
  return true;
}

std::optional<HunspellForms> ExpandHunspell(const HunspellInput& input, std::string& error) {
  const auto dic = ReadByteLines(input.dicPath);
  const auto aff = ReadByteLines(input.affPath);
  if (!dic || !aff) {
    error = "cannot read " + (dic ? input.affPath : input.dicPath);
    return std::nullopt;
  }
  const std::vector<std::string> stems = StandaloneStems(*dic, ExcludedFlags(*aff));

  HunspellForms result;
  for (const auto& line : stems) {
    const auto [word, flags] = SplitEntry(line);
    const std::u16string wide = Widen(word);
    // The whole flag string must match: with nameFlags "S", an entry "Wort/SE" is not taken as a
    // name.
    if (flags == input.nameFlags && StartsUpper(wide) && IsPlainWord(wide)) result.names.push_back(wide);
  }

  const std::string filtered = input.workDir + "/standalone_stems.dic";
  {
    // The inner block ends the stream's life, so the list is flushed and closed before the program
    // opens it.
    std::ofstream out(filtered, std::ios::binary | std::ios::trunc);
    // A .dic file opens with its entry count, and the filtered list needs its own.
    out << stems.size() << '\n';
    for (const auto& line : stems) out << line << '\n';
    if (!out) {
      error = "cannot write " + filtered;
      return std::nullopt;
    }
  }
  const auto expanded = RunCapture({input.unmunchProgram, filtered, input.affPath}, error);
  if (!expanded) return std::nullopt;
  std::istringstream lines(*expanded);
  std::string line;
  while (std::getline(lines, line)) {
    const std::u16string form = Widen(line.substr(0, line.find('/')));
    if (IsStandaloneForm(form)) result.forms.push_back(form);
  }
  return result;
}

}  // namespace tesselin::dictbuild
