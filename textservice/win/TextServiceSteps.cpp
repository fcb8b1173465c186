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
  const bool moreWork = run->MoreWork();
  keyFollows_ = moreWork || run->keyPassesThrough;
  if (continueLater && moreWork) {
    run->runsLater = true;
    if (!RunSteps(run)) run->Abandon(ec);
  }
}

bool TextService::RunSteps(const std::shared_ptr<StepwiseReplacement>& run) {
  int failedRequests = 0;
  for (;;) {
    if (!run->MoreWork()) return false;
    ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
    auto session = CallbackEditSession::Create(
        [this, keepAlive, run](TfEditCookie ec) { StepInSession(run, ec, run->runsLater); });
    if (!session) return false;
    if (run->runsLater) {
      // A request that fails outright is tried again, a few times only; a
      // run with no session to come is the caller's to settle.
      for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        HRESULT result = E_FAIL;
        if (SUCCEEDED(run->context->RequestEditSession(clientId_, session.Get(), TF_ES_READWRITE, &result))) {
          return true;
        }
      }
      return false;
    }
    const StepwiseReplacement::Remaining before = run->Left();
    // runsLater itself is the deferred flag, so a session that the framework
    // starts inside the second request already knows it runs late.
    const HRESULT hr = RequestWriteSession(run->context.Get(), session.Get(), &run->runsLater);
    // Refused now and not queued for later either: nothing will run, so the
    // key must not be withheld.
    if (run->runsLater) return SUCCEEDED(hr);
    // A request that failed outright, or a session that did not run, leaves
    // the step undone: the run stops here instead of asking again.
    if (FAILED(hr)) {
      if (++failedRequests < kRequestAttempts) continue;
      return false;
    }
    if (!run->Finished() && run->Left() == before) return false;
  }
}

bool TextService::StartRun(const std::shared_ptr<StepwiseReplacement>& run) {
  const bool later = RunSteps(run);
  return run->Finished() ? run->Succeeded() : later;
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
