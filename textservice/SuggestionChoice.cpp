/*
 * Turns a click on a strip cell into the text to use and its effects on learning, and holds two
 * small checks for the window watch. ChooseCandidate refuses bad input first and then derives each
 * flag from the cell and the shown decision.
 */
#include "textservice/SuggestionChoice.h"

namespace tesselin {

// Button-down message numbers, as the platform defines them.
namespace {
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kRightDown = 0x0204;
constexpr uint32_t kMiddleDown = 0x0207;
constexpr uint32_t kNonClientLeftDown = 0x00A1;
constexpr uint32_t kNonClientRightDown = 0x00A4;
constexpr uint32_t kNonClientMiddleDown = 0x00A7;
}  // namespace

std::optional<CandidateChoice> ChooseCandidate(
    const Decision& shown, int index, bool isActiveKeptWord,
    const std::function<bool(std::u16string_view)>& isUnknown) {
  // The range check makes the cast below valid and lets the last branch stand for the alternative.
  if (index < 0 || index > 2 || shown.word.empty()) return std::nullopt;
  const auto cell = static_cast<StripCell>(index);
  CandidateChoice choice;
  choice.chosen = cell == StripCell::TypedWord    ? shown.word
                  : cell == StripCell::Suggestion ? shown.suggestion
                                                  : shown.alternative;
  if (choice.chosen.empty()) return std::nullopt;
  choice.asCorrection = cell == StripCell::Suggestion && shown.replace;
  choice.learnOnKeep = shown.replace && shown.replaceIgnoringSentenceStart;
  // For "teh" with both replace flags set, learnOnKeep decides and isUnknown is not called; an
  // empty isUnknown counts as "not unknown".
  choice.learnIt = cell == StripCell::TypedWord && !isActiveKeptWord &&
                   (choice.learnOnKeep || (isUnknown && isUnknown(shown.word)));
  return choice;
}

bool IsButtonDownMessage(uint32_t message) {
  switch (message) {
    case kLeftDown:
    case kRightDown:
    case kMiddleDown:
    case kNonClientLeftDown:
    case kNonClientRightDown:
    case kNonClientMiddleDown:
      return true;
    default:
      return false;
  }
}

bool RectMemory::Changed(const ScreenRect& now) {
  // known_ guards the first call, where an all-zero rectangle would equal the initial last_.
  if (known_ && now == last_) return false;
  last_ = now;
  known_ = true;
  return true;
}

}  // namespace tesselin
