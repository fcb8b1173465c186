/*
 * Rates a prefix by its commonest longer word.
 */
#include "engine/RuleLists.h"

namespace tesselin {

uint32_t RuleLists::BestCompletionCount(std::u16string_view low) const {
  // Two, since `low` itself may take one.
  for (const auto& [key, count] : main->CompletionsByPrefix(low, 2)) {
    if (key != low) return count;
  }
  return 0;
}

}  // namespace tesselin
