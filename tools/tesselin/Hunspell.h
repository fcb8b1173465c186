// Runs `hunspell -a` over a list of words (native builds only), for the
// comparison figures of the evaluation and the benchmark.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselin {

struct HunspellAnswer {
  bool correct = false;         // accepted as spelled
  std::u16string firstSuggestion;  // empty when none
};

// One answer per word, in order; nothing when hunspell could not be run.
// `seconds` receives the wall time of the run.
std::optional<std::vector<HunspellAnswer>> RunHunspell(const std::string& dictionary,
                                                       const std::vector<std::u16string>& words, double& seconds);

}  // namespace tesselin
