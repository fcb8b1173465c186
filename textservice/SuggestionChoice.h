// What a click on a cell of the suggestion strip does, and the small rules
// of the window watch, free of the framework so they test without COM.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Decision.h"

namespace tesselin {

// Cell indexes of the strip, left to right.
enum class StripCell : int { TypedWord = 0, Suggestion = 1, Alternative = 2 };

// The outcome of choosing one cell of a shown decision.
struct CandidateChoice {
  std::u16string chosen;
  // The suggestion taken where a space would have applied it: Backspace may
  // take it back like an autocorrection.
  bool asCorrection = false;
  // Keeping the typed word counts as a keep (the word would have been corrected).
  bool learnOnKeep = false;
  // The typed word chosen: count one keep towards learning it.
  bool learnIt = false;
};

// The choice for cell `index` of `shown`; none for an index outside the
// strip, an empty word or an empty chosen text. isUnknown is asked only when
// the typed word is chosen, is not the kept word, and no other rule decides.
std::optional<CandidateChoice> ChooseCandidate(
    const Decision& shown, int index, bool isActiveKeptWord,
    const std::function<bool(std::u16string_view)>& isUnknown);

// Mouse button-down messages, in the client or non-client area: the clicks
// that hide the strip until the next character.
bool IsButtonDownMessage(uint32_t message);

// A window's screen rectangle.
struct ScreenRect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The last known rectangle of the watched window.
class RectMemory {
 public:
  // True, and `now` remembered, when no rectangle is known or it differs.
  bool Changed(const ScreenRect& now);
  void Forget() { known_ = false; }

 private:
  ScreenRect last_;
  bool known_ = false;
};

}  // namespace tesselin
