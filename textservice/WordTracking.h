// What the text service follows of the words at the caret from one refresh
// to the next, and the named ways in which it forgets them.
#pragma once

#include <string>
#include <string_view>

#include "textservice/CorrectionRules.h"
#include "textservice/WordWatch.h"

namespace tesselin {

struct WordTracking {
  // The word a take-back restored, until the user finishes it.
  KeptWord kept;
  // Finished words and how often unknown ones were typed.
  FinishedWords finished;
  // A word that was pasted or grew faster than typed: left alone while it
  // stands at the caret.
  std::u16string leaveAloneWord;
  // The word at the caret at the last refresh, to see how it grew.
  SeenWord lastSeen;

  // Another document, or none: nothing followed so far holds (the typed
  // counts of unknown words stay).
  void StartOver();
  // The user moved the caret to `word` (empty: no word there). The kept word
  // and the previous word survive only when the caret is still on them.
  void CaretMovedTo(std::u16string_view word);
  // The text service stands aside in this field.
  void StandAside();
  // An own edit is under way: the word at the caret is not the user's typing.
  void OwnEditUnderWay();
  // The user cancelled the suggestion for `word`: no correction of it while
  // it stands at the caret.
  void LeaveAlone(std::u16string_view word);

 private:
  void ForgetPreviousWord();
};

}  // namespace tesselin
