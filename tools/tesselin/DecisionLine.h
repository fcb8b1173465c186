// The tab-separated line that `tesselin decide` prints for a decision.
#pragma once

#include <string>

#include "engine/Decision.h"

namespace tesselin {

// "start word suggestion replace alternative replaceIgnoringSentenceStart
// isCompletion", tab-separated, UTF-8, booleans as 0 or 1, no line end.
std::string FormatDecision(const Decision& decision);

}  // namespace tesselin
