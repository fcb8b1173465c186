/*
 * Plans a replacement as an edit of the tail after the shared beginning, and remembers the texts
 * own steps left before the caret, so that their notifications can be recognised for a while.
 */
#include "textservice/StepPlan.h"

#include <algorithm>

namespace tesselin {

std::optional<EditPlan> PlanReplacement(std::u16string_view current, std::u16string_view target) {
  if (current.size() > kMaxPlannedText) return std::nullopt;
  const auto mismatch = std::mismatch(current.begin(), current.end(), target.begin(), target.end());
  const size_t common = static_cast<size_t>(mismatch.first - current.begin());
  EditPlan plan;
  plan.deleteCount = current.size() - common;
  plan.insertText = std::u16string(target.substr(common));
  return plan;
}

void EchoTracker::RecordStep(const std::optional<std::u16string>& before, uint64_t now,
                             bool finished) {
  if (before) expected_.push_back(*before);
  lastOwnEditTick_ = now;
  replacementSettled = finished;
}

bool EchoTracker::OwnEditPending(uint64_t now) const {
  // `now` must not precede the last step: the unsigned difference would wrap and close the window.
  return !expected_.empty() && now - lastOwnEditTick_ < kEchoWindowMs;
}

bool EchoTracker::IsExpectedEcho(std::u16string_view before, uint64_t now) const {
  if (!OwnEditPending(now)) return false;
  // A match is not removed, so repeated notifications still match.
  return std::find(expected_.begin(), expected_.end(), before) != expected_.end();
}

}  // namespace tesselin
