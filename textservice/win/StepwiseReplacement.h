// One replacement of the text of a range, planned in its first edit session
// and carried out in character steps, one per session: deletions from the
// end first, then the insertion. A run that fails puts back what its steps
// deleted, so that no half-replaced word is left.
#pragma once

#include <windows.h>
#include <msctf.h>

#include <cstdint>
#include <functional>
#include <string>

#include "textservice/win/ComRef.h"

namespace tesselin {

// Tries of a document call or an edit-session request that fails outright.
inline constexpr int kRequestAttempts = 3;

class StepwiseReplacement {
 public:
  enum class State {
    Unplanned,  // no session has run yet
    Stepping,   // planned; steps left, or about to finish
    Succeeded,  // the range holds the target
    Failed,     // nothing to replace, or a step failed and was undone
  };
  // Called in the first session, before the range's text is read: may set
  // range, target and keyPassesThrough.
  using Planner = std::function<void(TfEditCookie, StepwiseReplacement&)>;
  // Called once when the run ends; on success the caret already stands
  // after the range.
  using Finisher = std::function<void(TfEditCookie, StepwiseReplacement&, bool ok)>;

  // Set by the creator and the callbacks.
  ComRef<ITfContext> context;
  ComRef<ITfRange> range;
  std::u16string target;
  bool keyPassesThrough = false;
  // The steps run in sessions that the framework starts later, not inside
  // the request; the run's callbacks read it.
  bool runsLater = false;
  Planner plan;
  Finisher onDone;

  State state() const { return state_; }
  bool Planned() const { return state_ != State::Unplanned; }
  bool Finished() const { return state_ == State::Succeeded || state_ == State::Failed; }
  bool Succeeded() const { return state_ == State::Succeeded; }
  // Steps are left, or the first session may still find the range.
  bool MoreWork() const { return !Finished() && (range || !Planned()); }

  // What is left to do; equal before and after a session that did nothing.
  struct Remaining {
    State state = State::Unplanned;
    uint64_t deletes = 0;
    size_t inserts = 0;
    bool operator==(const Remaining&) const = default;
  };
  Remaining Left() const { return {state_, deleteCount_, insertText_.size()}; }

  // One step in a session that holds the document's lock; the first one
  // plans the run.
  void Step(TfEditCookie ec);
  // No later session will take the next step: ends the run as failed now,
  // while this session still holds the lock, so that a withheld key is typed.
  void Abandon(TfEditCookie ec);
  // The key that was to follow the correction is typed by the last step
  // instead (a run whose next step waits for the document).
  void WithholdKey(char16_t key);
  // No session will take the run's next step: the next session's step ends
  // it as failed, putting back what was deleted, instead of stepping on.
  void GiveUp() { givenUp_ = true; }
  bool GivenUp() const { return givenUp_; }
  // For a run that not even that session will end: the characters its steps
  // deleted, and an empty range where they were deleted that keeps its
  // place while text is typed there. ForgetDeleted: they are owed to the
  // document now. EndWithoutSession: the run is over, without onDone.
  std::u16string DeletedText() const;
  const ComRef<ITfRange>& DeletedAt() const { return deletedAt_; }
  void ForgetDeleted() { deleted_ = 0; }
  void EndWithoutSession() { state_ = State::Failed; }

 private:
  // False when the range cannot be read or is too long to plan.
  bool Plan(TfEditCookie ec);
  void Finish(TfEditCookie ec, bool ok);
  void RestoreDeleted(TfEditCookie ec);

  State state_ = State::Unplanned;
  uint64_t deleteCount_ = 0;
  std::u16string insertText_;
  // The range's text when planned, and how many of its characters the
  // steps have deleted: a failed run puts them back.
  std::u16string plannedText_;
  uint64_t deleted_ = 0;
  ComRef<ITfRange> deletedAt_;
  bool givenUp_ = false;
};

}  // namespace tesselin
