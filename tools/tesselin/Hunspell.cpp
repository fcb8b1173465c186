/*
 * Has an external hunspell process judge a word list. The words go into one temporary file, a
 * shell command runs hunspell from that file into a second one, and the reply lines are parsed
 * back into answers. Only its position ties an answer to its word, so a run whose count of answers
 * differs from the count of words is given up as a whole.
 */
#include "tools/tesselin/Hunspell.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/Utf8.h"

namespace tesselin {

std::optional<std::vector<HunspellAnswer>> RunHunspell(const std::string& dictionary,
                                                       const std::vector<std::u16string>& words, double& seconds) {
  const auto folder = std::filesystem::temp_directory_path();
  // A random number in both names keeps overlapping runs from writing over each other's files.
  const std::string stamp = std::to_string(std::random_device()());
  const auto input = folder / ("tesselin_hunspell_in_" + stamp);
  const auto output = folder / ("tesselin_hunspell_out_" + stamp);
  // The paths go into a shell command inside single quotes: a temporary
  // folder whose name holds a quote is refused rather than run.
  if (input.string().find('\'') != std::string::npos || output.string().find('\'') != std::string::npos ||
      dictionary.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos) {
    return std::nullopt;
  }
  {
    // The inner block closes the stream, so the words are written out before the shell opens the
    // file.
    std::ofstream in(input, std::ios::binary);
    // "^" makes hunspell read every line as text, never as a command.
    for (const std::u16string& word : words) in << '^' << EncodeUtf8(word) << '\n';
  }
  const std::string command = "hunspell -a -i utf-8 -d " + dictionary + " < '" + input.string() + "' > '" +
                              output.string() + "' 2>/dev/null";
  const auto begin = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::ifstream out(output, std::ios::binary);
  std::vector<HunspellAnswer> answers;
  std::string line;
  bool header = true;
  while (status == 0 && std::getline(out, line)) {
    if (header) {  // the version line
      header = false;
      continue;
    }
    // Hunspell ends its reply to each input line with an empty line.
    if (line.empty()) continue;
    HunspellAnswer answer;
    switch (line[0]) {
      case '*': case '+': case '-':
        answer.correct = true;
        break;
      case '&': {
        // In "& teh 2 0: the, ten" the colon is at 9 and the comma at 14, so the 14 - 9 - 2 = 3
        // characters from 11 on give "the". A single suggestion has no comma and runs to the end
        // of the line.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
          const size_t comma = line.find(", ", colon + 2);
          answer.firstSuggestion = DecodeUtf8(line.substr(colon + 2, comma == std::string::npos ? std::string::npos
                                                                                               : comma - colon - 2));
        }
        break;
      }
      default:
        break;  // "#": no suggestion
    }
    answers.push_back(std::move(answer));
  }
  std::error_code ignored;
  std::filesystem::remove(input, ignored);
  std::filesystem::remove(output, ignored);
  // A word that hunspell splits into several tokens brings extra answers and so ends here too.
  if (status != 0 || answers.size() != words.size()) return std::nullopt;
  return answers;
}

}  // namespace tesselin
