// Planning of a stepwise replacement, and the bookkeeping that recognises the
// document notifications caused by the text service's own steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin {

// Longest range text that is planned; longer texts are left unchanged.
constexpr size_t kMaxPlannedText = 1024;

// Keep the common beginning, delete the rest one character at a time from
// its end, then insert the new ending in one step.
struct EditPlan {
  uint64_t deleteCount = 0;
  std::u16string insertText;

  bool operator==(const EditPlan&) const = default;
};

// Nothing is planned for a current text of more than kMaxPlannedText characters.
std::optional<EditPlan> PlanReplacement(std::u16string_view current, std::u16string_view target);

// Texts expected before the caret after each own step, for two seconds.
class EchoTracker {
 public:
  static constexpr uint64_t kEchoWindowMs = 2000;

  // One own step: the text before the caret after it (when it could be read).
  void RecordStep(const std::optional<std::u16string>& before, uint64_t now, bool finished);
  bool IsExpectedEcho(std::u16string_view before, uint64_t now) const;
  bool OwnEditPending(uint64_t now) const;
  bool Empty() const { return expected_.empty(); }
  void Clear() { expected_.clear(); }
  size_t Size() const { return expected_.size(); }

  // The last own step finished its run; refreshes may redraw again.
  bool replacementSettled = false;

 private:
  std::vector<std::u16string> expected_;
  uint64_t lastOwnEditTick_ = 0;
};

}  // namespace tesselin
