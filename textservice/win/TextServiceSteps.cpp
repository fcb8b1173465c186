// Edit sessions that carry a stepwise replacement: the synchronous request
// and its fallback to a later session, one step per session, and the echoes
// that the steps' own edits will cause.
#include "textservice/win/CallbackEditSession.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"

namespace tesselin {

HRESULT TextService::RequestWriteSession(ITfContext* context, ITfEditSession* session, bool* deferred) {
  HRESULT result = E_FAIL;
  HRESULT hr = context->RequestEditSession(clientId_, session, TF_ES_SYNC | TF_ES_READWRITE, &result);
  if (FAILED(hr)) return hr;
  if (FAILED(result)) {
    // The document refused a synchronous lock: let the framework run it later.
    if (deferred) *deferred = true;
    result = E_FAIL;
    hr = context->RequestEditSession(clientId_, session, TF_ES_READWRITE, &result);
    if (FAILED(hr)) return hr;
  }
  return result;
}

void TextService::StepInSession(const std::shared_ptr<StepwiseReplacement>& run, TfEditCookie ec, bool continueLater) {
  run->Step(ec);
  RecordExpectedEcho(ec, *run);
  bool moreWork = run->MoreWork();
  if (continueLater && moreWork) {
    run->runsLater = true;
    if (!RunSteps(run, OwedKey{})) {
      run->Abandon(ec);
      moreWork = false;
    }
  }
  // After an abandoned run too: a flag left set would keep every later
  // refresh waiting for a step that never comes.
  keyFollows_ = moreWork || run->keyPassesThrough;
}

bool TextService::RunSteps(const std::shared_ptr<StepwiseReplacement>& run, OwedKey key) {
  // Called from a step's own session, a run whose session cannot be asked
  // for is its caller's to end (Abandon); called from outside, RunSteps ends
  // it itself, as failed: in one more session, whose step puts back what the
  // run deleted and runs onDone, so that the key never reaches a
  // half-replaced word.
  const bool fromSession = run->runsLater;
  int failedRequests = 0;
  bool withheld = false;
  auto giveUp = [&] {
    if (fromSession || !run->Planned() || run->Finished()) return false;
    if (!run->GivenUp()) {
      run->GiveUp();
      failedRequests = 0;
      return true;
    }
    withheld = OweDeletedText(*run, key);
    return false;
  };
  // No session of this run is queued: from outside, its steps are over for
  // now, and refreshes must not wait for one.
  auto over = [&](bool answer) {
    if (!fromSession) keyFollows_ = false;
    return answer;
  };
  for (;;) {
    if (!run->MoreWork()) return over(false);
    ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
    auto session = CallbackEditSession::Create(
        [this, keepAlive, run](TfEditCookie ec) { StepInSession(run, ec, run->runsLater); });
    if (!session) {
      if (giveUp()) continue;
      return over(withheld);
    }
    if (run->runsLater) {
      // A request that fails outright is tried again, a few times only.
      for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        HRESULT result = E_FAIL;
        if (SUCCEEDED(run->context->RequestEditSession(clientId_, session.Get(), TF_ES_READWRITE, &result))) {
          return true;
        }
      }
      if (giveUp()) continue;
      return over(withheld);
    }
    const StepwiseReplacement::Remaining before = run->Left();
    // runsLater itself is the deferred flag, so a session that the framework
    // starts inside the second request already knows it runs late.
    const HRESULT hr = RequestWriteSession(run->context.Get(), session.Get(), &run->runsLater);
    if (run->runsLater) {
      if (SUCCEEDED(hr)) return true;
      // Refused now and not queued for later either.
      if (giveUp()) continue;
      return over(withheld);
    }
    // A request that failed outright is tried again, a few times only; a
    // session that did not run leaves the step undone.
    if (FAILED(hr) && ++failedRequests < kRequestAttempts) continue;
    if (FAILED(hr) || (!run->Finished() && run->Left() == before)) {
      if (giveUp()) continue;
      return over(withheld);
    }
  }
}

bool TextService::StartRun(const std::shared_ptr<StepwiseReplacement>& run, OwedKey key) {
  const bool later = RunSteps(run, key);
  return run->Finished() ? run->Succeeded() : later;
}

bool TextService::OweDeletedText(StepwiseReplacement& run, OwedKey key) {
  // No session at all would end the run: what it deleted is owed back to
  // the document like withheld keys, at the place it was deleted from, with
  // the key that follows the run behind it. No step runs again; a run whose
  // key is owed stays unfinished, as one whose steps go on later, so that
  // its creator withholds the key.
  const std::u16string tail = run.DeletedText();
  if (tail.empty() || !run.context) {
    run.EndWithoutSession();
    return false;
  }
  run.ForgetDeleted();
  ComRef<ITfRange> place = run.DeletedAt();
  for (char16_t ch : tail) {
    const bool first = static_cast<bool>(place);
    owedKeys_.push_back({OwedKey{ch, false}, run.context, std::move(place), !first});
  }
  const bool withholdKey = key.ch != 0 || key.backspace;
  if (withholdKey) {
    owedKeys_.push_back({key, run.context, nullptr, true});
    run.keyPassesThrough = false;
  } else {
    run.EndWithoutSession();
  }
  RetryOwedKeys(run.context, kRequestAttempts, false);
  return withholdKey;
}

void TextService::RecordExpectedEcho(TfEditCookie ec, const StepwiseReplacement& run) {
  if (!run.range) return;
  ComRef<ITfRange> end = CollapsedClone(ec, run.range.Get(), TF_ANCHOR_END);
  if (!end) return;
  std::u16string before;
  bool reachesStart = false;
  ComRef<ITfRange> clone;
  std::optional<std::u16string> expected;
  if (ReadTextBefore(ec, end.Get(), before, reachesStart, clone)) expected = std::move(before);
  echoes_.RecordStep(expected, GetTickCount64(), run.Finished());
}

bool TextService::IsExpectedEcho(const CaretContext& c) const {
  return echoes_.IsExpectedEcho(c.before, GetTickCount64());
}

bool TextService::OwnEditPending() const { return echoes_.OwnEditPending(GetTickCount64()); }

}  // namespace tesselin
