// The key-driven corrections: autocorrect on word end, punctuation after a
// correction, and take-back, each one stepwise replacement.
#include "textservice/win/CallbackEditSession.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"

namespace tesselin {

bool TextService::ApplyKeyAtCaret(KeyAction action, char16_t mark, int lettersTyped) {
  if (!context_) return false;
  ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
  ComRef<ITfContext> context = context_;
  auto deferred = std::make_shared<bool>(false);
  auto run = std::make_shared<StepwiseReplacement>();
  run->context = context;
  keyFollows_ = action != KeyAction::ControlTap;
  auto session = CallbackEditSession::Create(
      [this, keepAlive, run, deferred, action, mark, lettersTyped](TfEditCookie ec) {
        KeyBody(ec, run, *deferred, action, mark, lettersTyped);
      });
  if (!session) {
    keyFollows_ = false;
    return false;
  }
  const HRESULT hr = RequestWriteSession(context.Get(), session.Get(), deferred.get());
  const bool requested = SUCCEEDED(hr);
  if (!requested || *deferred || !run->range) {
    keyFollows_ = false;
    return requested && *deferred;
  }
  const OwedKey key = action != KeyAction::ControlTap ? OwedKey{mark, false} : OwedKey{};
  if (RunSteps(run, key)) run->WithholdKey(mark);
  keyFollows_ = false;
  // Withheld when the run types the key itself.
  return action != KeyAction::ControlTap && !run->keyPassesThrough;
}

void TextService::KeyBody(TfEditCookie ec, const std::shared_ptr<StepwiseReplacement>& run,
                          bool deferred, KeyAction action, char16_t mark, int lettersTyped) {
  ITfContext* context = run->context.Get();
  // While keys are owed here the document lacks what was typed before this
  // key: the word before the caret is not the word this key ends. No
  // correction then; a withheld key queues behind the owed ones.
  ComRef<ITfRange> selection = OwesKeysTo(context) ? nullptr : SingleSelection(ec, context);
  if (!selection) {
    if (action != KeyAction::ControlTap && deferred) SettleOwedKey(ec, context, {mark, false});
    return;
  }
  CaretContext c;
  BOOL empty = FALSE;
  if (SUCCEEDED(selection->IsEmpty(ec, &empty)) && empty) ReadCaretContext(ec, selection.Get(), c);

  Decision& d = c.decision;
  if (!d.word.empty() && (words_.kept.Holds(d.word) || d.word == words_.leaveAloneWord)) {
    d.replace = false;
    d.replaceIgnoringSentenceStart = false;
  }
  const std::u16string choice = action == KeyAction::ControlTap ? d.alternative : d.suggestion;
  KeyReplacementQuery query;
  query.action = action;
  query.mark = mark;
  query.lettersTyped = lettersTyped;
  query.word = d.word;
  query.hasWordRange = static_cast<bool>(c.wordRange);
  query.replace = d.replace;
  query.isCompletion = d.isCompletion;
  query.choice = choice;
  const bool keyPassesThrough = action != KeyAction::ControlTap && !deferred;

  if (KeyReplacesWord(query)) {
    run->range = c.wordRange;
    run->target = keyPassesThrough ? choice : choice + mark;
    run->keyPassesThrough = keyPassesThrough;
    const bool learnOnKeep = action != KeyAction::ControlTap && d.replaceIgnoringSentenceStart;
    // The run's own flag: a key that was to pass may be withheld later on.
    run->onDone = [this, word = d.word, choice, mark, learnOnKeep](
                      TfEditCookie ec, StepwiseReplacement& done, bool ok) {
      if (ok) {
        lastCorrection_ = {true, word, choice + mark,
                           static_cast<char16_t>(done.keyPassesThrough ? mark : 0), learnOnKeep};
        RecordRecentWord(recentWords_, choice);
      } else if (!done.keyPassesThrough) {
        SettleOwedKey(ec, done.context.Get(), {mark, false});
      }
    };
    StepInSession(run, ec, deferred);
  } else if (action != KeyAction::ControlTap && !keyPassesThrough) {
    // The key was withheld while the session waited: type its character now.
    SettleOwedKey(ec, context, {mark, false});
  }
}

bool TextService::PunctuationAfterCorrection(char16_t mark, bool& withhold) {
  withhold = false;
  if (!context_ || !lastCorrection_.present) return false;
  const std::u16string found = lastCorrection_.inserted;
  if (found.empty() || found.back() != u' ') return false;
  const std::u16string corrected = found.substr(0, found.size() - 1) + mark;
  const char16_t passed = lastCorrection_.passedKey;

  auto run = std::make_shared<StepwiseReplacement>();
  run->context = context_;
  run->plan = [this, found, corrected, passed](TfEditCookie ec, StepwiseReplacement& r) {
    if (OwesKeysTo(r.context.Get())) return;  // the correction is not what stands before the caret
    r.range = FindBeforeCaret(ec, r.context.Get(), found);
    if (!r.range) return;
    r.keyPassesThrough = passed != 0 && !r.runsLater;
    r.target = r.keyPassesThrough ? corrected.substr(0, corrected.size() - 1) : corrected;
  };
  run->onDone = [this, corrected, mark](TfEditCookie ec, StepwiseReplacement& r, bool ok) {
    if (ok) {
      lastCorrection_.inserted = corrected;
      lastCorrection_.passedKey = r.keyPassesThrough ? mark : 0;
    } else if (r.runsLater && !r.keyPassesThrough) {
      SettleOwedKey(ec, r.context.Get(), {mark, false});
    }
  };
  keyFollows_ = true;
  const bool result = StartRun(run, {mark, false});
  keyFollows_ = false;
  // Withheld when the run types the mark itself: always when the Space before
  // it was withheld, and when the run began later. (A mark that passes only
  // takes out the Space: one step, done in the first session.)
  withhold = result && !run->keyPassesThrough;
  return result;
}

bool TextService::RevertLastCorrection() {
  if (!lastCorrection_.present || !context_) return false;
  const std::u16string inserted = lastCorrection_.inserted;
  auto run = std::make_shared<StepwiseReplacement>();
  run->context = context_;
  run->target = lastCorrection_.typedWord;
  run->plan = [this, inserted](TfEditCookie ec, StepwiseReplacement& r) {
    if (OwesKeysTo(r.context.Get())) return;  // the correction is not what stands before the caret
    r.range = FindBeforeCaret(ec, r.context.Get(), inserted);
    if (!r.range && inserted.size() >= 2) {
      // The key's own character may not have arrived yet.
      r.range = FindBeforeCaret(ec, r.context.Get(), inserted.substr(0, inserted.size() - 1));
    }
  };
  run->onDone = [this](TfEditCookie ec, StepwiseReplacement& r, bool ok) {
    if (!ok && r.runsLater) {
      // The Backspace was withheld for a take-back that failed: it still deletes.
      SettleOwedKey(ec, r.context.Get(), {0, true});
    }
  };
  words_.kept = KeptWord{true, lastCorrection_.typedWord, lastCorrection_.learnOnKeep};
  const bool result = StartRun(run, {0, true});
  if (!result) words_.kept.Clear();
  return result;
}

}  // namespace tesselin
