#include "textservice/win/StepwiseReplacement.h"

#include <optional>

#include "common/win/WinHandles.h"
#include "textservice/StepPlan.h"
#include "textservice/win/RangeEdits.h"

namespace tesselin {
namespace {

constexpr ULONG kPlanReadRoom = kMaxPlannedText + 1;

}  // namespace

bool StepwiseReplacement::Plan(TfEditCookie ec) {
  state_ = State::Stepping;
  if (plan) plan(ec, *this);
  if (!range) return true;
  std::u16string current(kPlanReadRoom, u'\0');
  ULONG count = 0;
  std::optional<EditPlan> edits;
  if (SUCCEEDED(range->GetText(ec, 0, reinterpret_cast<WCHAR*>(current.data()), kPlanReadRoom, &count)) &&
      count <= kMaxPlannedText) {
    current.resize(count);
    edits = PlanReplacement(current, target);
    plannedText_ = std::move(current);
  }
  // Unreadable or too long: the run ends without touching the document and
  // counts as failed, so that a withheld key is still typed.
  if (!edits) return false;
  deleteCount_ = edits->deleteCount;
  insertText_ = std::move(edits->insertText);
  return true;
}

void StepwiseReplacement::Step(TfEditCookie ec) {
  bool failed = (state_ == State::Unplanned && !Plan(ec)) || givenUp_;
  if (!failed) {
    if (deleteCount_ > 0) {
      ComRef<ITfRange> last = CollapsedClone(ec, range.Get(), TF_ANCHOR_END);
      LONG shifted = 0;
      const bool ok = last && SUCCEEDED(last->ShiftStart(ec, -1, &shifted, nullptr)) && shifted == -1 &&
                      SUCCEEDED(last->SetText(ec, 0, L"", 0));
      if (ok) {
        ++deleted_;
        if (SUCCEEDED(last->SetGravity(ec, TF_GRAVITY_BACKWARD, TF_GRAVITY_BACKWARD))) deletedAt_ = std::move(last);
      } else {
        failed = true;
      }
      --deleteCount_;
    } else if (!insertText_.empty()) {
      ComRef<ITfRange> end = CollapsedClone(ec, range.Get(), TF_ANCHOR_END);
      const bool ok =
          end && SUCCEEDED(end->SetText(ec, 0, WidePtr(insertText_), static_cast<LONG>(insertText_.size())));
      if (ok && FAILED(range->ShiftEndToRange(ec, end.Get(), TF_ANCHOR_END))) {
        // The new text is in: a failed step now would put the deleted end back
        // behind it. The range takes in the insertion from the other side
        // instead, or keeps what its end's forward gravity gave it.
        if (SUCCEEDED(end->ShiftStartToRange(ec, range.Get(), TF_ANCHOR_START))) range = end;
      }
      if (!ok) failed = true;
      insertText_.clear();
    }
  }
  if (!failed && (deleteCount_ > 0 || !insertText_.empty())) return;
  Finish(ec, !failed && range);
}

void StepwiseReplacement::Abandon(TfEditCookie ec) { Finish(ec, false); }

void StepwiseReplacement::Finish(TfEditCookie ec, bool ok) {
  if (ok) {
    PutCaretAfter(ec, context.Get(), range.Get());
  } else {
    RestoreDeleted(ec);
  }
  state_ = ok ? State::Succeeded : State::Failed;
  if (onDone) onDone(ec, *this, ok);
}

void StepwiseReplacement::RestoreDeleted(TfEditCookie ec) {
  if (deleted_ == 0 || deleted_ > plannedText_.size()) return;
  // A half-done replacement would leave a mangled word: the deleted end goes back.
  // The deleted characters were typed by the user: a call that fails is
  // tried again before they are given up.
  const std::u16string tail = plannedText_.substr(plannedText_.size() - deleted_);
  for (int attempt = 0; attempt < kRequestAttempts && deleted_ > 0; ++attempt) {
    ComRef<ITfRange> end = CollapsedClone(ec, range.Get(), TF_ANCHOR_END);
    if (end && SUCCEEDED(end->SetText(ec, 0, WidePtr(tail), static_cast<LONG>(tail.size())))) {
      range->ShiftEndToRange(ec, end.Get(), TF_ANCHOR_END);
      PutCaretAfter(ec, context.Get(), range.Get());
      deleted_ = 0;
    }
  }
}

std::u16string StepwiseReplacement::DeletedText() const {
  if (deleted_ == 0 || deleted_ > plannedText_.size()) return {};
  return plannedText_.substr(plannedText_.size() - deleted_);
}

void StepwiseReplacement::WithholdKey(char16_t key) {
  if (Finished() || !keyPassesThrough || key == 0) return;
  keyPassesThrough = false;
  target += key;
  if (Planned()) insertText_ += key;
}

}  // namespace tesselin
