/*
 * Implements each way of forgetting as a different choice of fields to reset; the typed counts
 * inside `finished` are touched by none of them.
 */
#include "textservice/WordTracking.h"

namespace tesselin {

void WordTracking::ForgetPreviousWord() {
  finished.previousWord.clear();
  lastSeen.valid = false;
}

void WordTracking::StartOver() {
  kept.Clear();
  ForgetPreviousWord();
  leaveAloneWord.clear();
}

void WordTracking::CaretMovedTo(std::u16string_view word) {
  if (!kept.Holds(word)) kept.Clear();
  // The empty word needs its own test: it would equal an empty previousWord and leave lastSeen
  // valid.
  if (word.empty() || word != finished.previousWord) ForgetPreviousWord();
}

void WordTracking::StandAside() {
  kept.Clear();
  ForgetPreviousWord();
}

void WordTracking::OwnEditUnderWay() {
  ForgetPreviousWord();
  finished.previousWordUnknown = false;
}

void WordTracking::LeaveAlone(std::u16string_view word) {
  leaveAloneWord = word;
  kept.Clear();
  finished.previousWordUnknown = false;
}

}  // namespace tesselin
