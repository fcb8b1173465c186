// Reading the caret context, stepwise replacement in edit sessions, and the
// key-driven corrections: autocorrect on word end, punctuation after a
// correction, and take-back.
#include <algorithm>

#include "common/win/SettingsReader.h"
#include "textservice/win/CallbackEditSession.h"
#include "textservice/win/TextService.h"

namespace tesselin {
namespace {

constexpr LONG kContextLength = 64;
constexpr ULONG kPlanReadRoom = kMaxPlannedText + 1;
// Tries of one step's edit-session request that fails outright.
constexpr int kRequestAttempts = 3;

const WCHAR* Wide(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A clone of range, collapsed to one of its ends; null when that fails.
ComRef<ITfRange> CollapsedClone(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  ComRef<ITfRange> clone;
  if (!range || FAILED(range->Clone(clone.Put())) || !clone) return nullptr;
  if (FAILED(clone->Collapse(ec, anchor))) return nullptr;
  return clone;
}

// Up to 64 characters before `at`; the clone then covers them.
bool ReadTextBefore(TfEditCookie ec, ITfRange* at, std::u16string& before, bool& reachesStart,
                    ComRef<ITfRange>& clone) {
  before.clear();
  reachesStart = false;
  clone = CollapsedClone(ec, at, TF_ANCHOR_START);
  if (!clone) return false;
  LONG shifted = 0;
  if (FAILED(clone->ShiftStart(ec, -kContextLength, &shifted, nullptr))) return true;
  reachesStart = shifted > -kContextLength;
  WCHAR text[kContextLength];
  ULONG count = 0;
  if (SUCCEEDED(clone->GetText(ec, 0, text, kContextLength, &count))) {
    before.assign(reinterpret_cast<const char16_t*>(text), std::min<ULONG>(count, kContextLength));
  }
  return true;
}

// A collapsed copy of range at one end that text typed there later passes by.
ComRef<ITfRange> PlaceAt(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  ComRef<ITfRange> place;
  if (!range || FAILED(range->Clone(place.Put())) || !place) return nullptr;
  if (FAILED(place->Collapse(ec, anchor))) return nullptr;
  place->SetGravity(ec, TF_GRAVITY_BACKWARD, TF_GRAVITY_BACKWARD);
  return place;
}

}  // namespace

ComRef<ITfRange> TextService::SingleSelection(TfEditCookie ec, ITfContext* context) {
  if (!context) return nullptr;
  TF_SELECTION selection = {};
  ULONG fetched = 0;
  if (FAILED(context->GetSelection(ec, TF_DEFAULT_SELECTION, 1, &selection, &fetched))) {
    return nullptr;
  }
  ComRef<ITfRange> range = TakeRef(selection.range);
  if (fetched != 1) return nullptr;
  return range;
}

bool TextService::ReadCaretContext(TfEditCookie ec, ITfRange* selection, CaretContext& out) {
  return ReadCaretContext(ec, selection, ReadLanguage() == 1, out);
}

bool TextService::ReadCaretContext(TfEditCookie ec, ITfRange* selection, bool selectedGerman,
                                   CaretContext& out) {
  out = CaretContext{};
  ComRef<ITfRange> clone;
  if (!ReadTextBefore(ec, selection, out.before, out.reachesDocumentStart, clone)) return false;

  const HKL layout = GetKeyboardLayout(0);
  if (layout != lastKeyboardLayout_) {
    lastKeyboardLayout_ = layout;
    const KeyboardNeighbours rows = BuildKeyboardRows(layout);
    english_.SetKeyboard(rows);
    german_.SetKeyboard(rows);
  }

  const bool includeCurrent =
      !keys_.pasteKeyPressed && (leaveAloneWord_.empty() || !EndsWith(out.before, leaveAloneWord_));
  out.isGerman = chooser_.ChooseLanguage(out.before, selectedGerman, recentWords_,
                                         includeCurrent) == Language::German;
  out.decision = EngineFor(out.isGerman).Decide(out.before, out.reachesDocumentStart);

  if (!out.decision.word.empty()) {
    const auto start = static_cast<LONG>(out.decision.start);
    LONG moved = 0;
    if (SUCCEEDED(clone->ShiftStart(ec, start, &moved, nullptr)) && moved == start) {
      out.wordRange = std::move(clone);
    }
  }
  return true;
}

ComRef<ITfRange> TextService::FindBeforeCaret(TfEditCookie ec, ITfContext* context,
                                              std::u16string_view text) {
  if (text.empty()) return nullptr;
  ComRef<ITfRange> selection = SingleSelection(ec, context);
  if (!selection) return nullptr;
  BOOL empty = FALSE;
  if (FAILED(selection->IsEmpty(ec, &empty)) || !empty) return nullptr;
  ComRef<ITfRange> clone = CollapsedClone(ec, selection.Get(), TF_ANCHOR_START);
  if (!clone) return nullptr;
  const auto n = static_cast<LONG>(text.size());
  LONG shifted = 0;
  if (FAILED(clone->ShiftStart(ec, -n, &shifted, nullptr)) || shifted != -n) return nullptr;
  std::u16string found(text.size(), u'\0');
  ULONG count = 0;
  if (FAILED(clone->GetText(ec, 0, reinterpret_cast<WCHAR*>(found.data()), static_cast<ULONG>(n),
                            &count)) ||
      count != static_cast<ULONG>(n) || found != text) {
    return nullptr;
  }
  return clone;
}

void TextService::PutCaretAfter(TfEditCookie ec, ITfContext* context, ITfRange* range) {
  if (!context) return;
  ComRef<ITfRange> caret = CollapsedClone(ec, range, TF_ANCHOR_END);
  if (!caret) return;
  TF_SELECTION selection = {};
  selection.range = caret.Get();
  selection.style.ase = TF_AE_END;
  selection.style.fInterimChar = FALSE;
  context->SetSelection(ec, 1, &selection);
}

bool TextService::TryOwedKey(TfEditCookie ec, ITfContext* context, OwedKey key, ITfRange* place,
                             ComRef<ITfRange>& landed) {
  ComRef<ITfRange> selection = SingleSelection(ec, context);
  ComRef<ITfRange> target;
  bool caretThere = true;
  if (place) {
    if (FAILED(place->Clone(target.Put())) || !target) return false;
    // Later keys may have landed after the place: the caret follows the
    // character only when it still stands there.
    LONG order = 1;
    caretThere = selection &&
                 SUCCEEDED(selection->CompareStart(ec, target.Get(), TF_ANCHOR_START, &order)) &&
                 order == 0;
  } else {
    if (!selection) return false;
    target = selection;
  }
  if (key.backspace) {
    BOOL empty = FALSE;
    if (FAILED(target->IsEmpty(ec, &empty))) return false;
    if (empty) {
      LONG shifted = 0;
      if (FAILED(target->ShiftStart(ec, -1, &shifted, nullptr))) return false;
      if (shifted == 0) {  // nothing before the caret
        landed = std::move(target);
        return true;
      }
    }
    if (FAILED(target->SetText(ec, 0, L"", 0))) return false;
    landed = std::move(target);
    return true;
  }
  const WCHAR text = static_cast<WCHAR>(key.ch);
  if (FAILED(target->SetText(ec, 0, &text, 1))) return false;
  if (caretThere) PutCaretAfter(ec, context, target.Get());
  landed = std::move(target);
  return true;
}

ComRef<ITfRange> TextService::OwedKeyPlace(TfEditCookie ec, ITfContext* context) {
  ComRef<ITfRange> selection = SingleSelection(ec, context);
  if (!selection) return nullptr;
  BOOL empty = FALSE;
  if (FAILED(selection->IsEmpty(ec, &empty))) return nullptr;
  // A selection stays as it is: the key replaces it.
  return empty ? PlaceAt(ec, selection.Get(), TF_ANCHOR_START) : selection;
}

bool TextService::BackspaceOverOwedKeys() {
  if (!context_) return false;
  const auto last = std::find_if(owedKeys_.rbegin(), owedKeys_.rend(), [this](const OwedKeyAt& owed) {
    return owed.context.Get() == context_.Get();
  });
  if (last == owedKeys_.rend()) return false;
  if (!last->key.backspace) {
    // The character never reached the document: taking it back is all.
    owedKeys_.erase(std::next(last).base());
    return true;
  }
  owedKeys_.push_back({OwedKey{0, true}, context_, nullptr, true});
  return true;
}

bool TextService::OwesKeysTo(const ITfContext* context) const {
  return std::any_of(owedKeys_.begin(), owedKeys_.end(),
                     [context](const OwedKeyAt& owed) { return owed.context.Get() == context; });
}

void TextService::SettleOwedKey(TfEditCookie ec, ITfContext* context, OwedKey key) {
  if (!context) return;
  // Behind keys still owed from before, so that they land in typing order.
  const bool behind = OwesKeysTo(context);
  ComRef<ITfRange> place = behind ? nullptr : OwedKeyPlace(ec, context);
  owedKeys_.push_back({key, HoldRef(context), std::move(place), behind});
  if (!SettleOwedKeys(ec, context, true)) RetryOwedKeys(HoldRef(context), kRequestAttempts, true);
}

bool TextService::SettleOwedKeys(TfEditCookie ec, ITfContext* context, bool caretUnmoved) {
  for (auto it = owedKeys_.begin(); it != owedKeys_.end();) {
    if (it->context.Get() != context) {
      ++it;
      continue;
    }
    if (!it->place && !it->followsPrevious && caretUnmoved) it->place = OwedKeyPlace(ec, context);
    ComRef<ITfRange> landed;
    if (!TryOwedKey(ec, context, it->key, it->place.Get(), landed)) return false;
    it = owedKeys_.erase(it);
    // The next key of this document goes right after this one.
    auto next = std::find_if(it, owedKeys_.end(), [context](const OwedKeyAt& owed) {
      return owed.context.Get() == context;
    });
    if (next != owedKeys_.end() && next->followsPrevious) {
      next->place = PlaceAt(ec, landed.Get(), TF_ANCHOR_END);
      next->followsPrevious = false;
    }
  }
  return true;
}

void TextService::RetryOwedKeys(ComRef<ITfContext> context, int sessions, bool caretUnmoved) {
  while (context && sessions-- > 0) {
    ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
    auto session = CallbackEditSession::Create(
        [this, keepAlive, context, sessions, caretUnmoved](TfEditCookie ec) {
          if (!SettleOwedKeys(ec, context.Get(), caretUnmoved)) {
            RetryOwedKeys(context, sessions, caretUnmoved);
          }
        });
    if (!session) return;
    HRESULT result = E_FAIL;
    if (SUCCEEDED(context->RequestEditSession(clientId_, session.Get(), TF_ES_READWRITE, &result))) {
      return;
    }
  }
}

// Edit sessions and steps.

HRESULT TextService::RequestWriteSession(ITfContext* context, ITfEditSession* session,
                                         bool* deferred) {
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

void TextService::Plan(StepwiseReplace& run, TfEditCookie ec) {
  run.planned = true;
  if (run.plan) run.plan(ec, run);
  if (!run.range) return;
  std::u16string current(kPlanReadRoom, u'\0');
  ULONG count = 0;
  std::optional<EditPlan> plan;
  if (SUCCEEDED(run.range->GetText(ec, 0, reinterpret_cast<WCHAR*>(current.data()), kPlanReadRoom,
                                   &count)) &&
      count <= kMaxPlannedText) {
    current.resize(count);
    plan = PlanReplacement(current, run.target);
    run.plannedText = std::move(current);
  }
  if (!plan) {
    // Unreadable or too long: the run ends without touching the document and
    // counts as failed, so that a withheld key is still typed.
    run.failed = true;
    return;
  }
  run.deleteCount = plan->deleteCount;
  run.insertText = std::move(plan->insertText);
}

void TextService::Step(StepwiseReplace& run, TfEditCookie ec) {
  if (!run.planned) Plan(run, ec);
  if (!run.failed) {
    if (run.deleteCount > 0) {
      ComRef<ITfRange> last = CollapsedClone(ec, run.range.Get(), TF_ANCHOR_END);
      LONG shifted = 0;
      const bool ok = last && SUCCEEDED(last->ShiftStart(ec, -1, &shifted, nullptr)) &&
                      shifted == -1 && SUCCEEDED(last->SetText(ec, 0, L"", 0));
      if (ok) {
        ++run.deleted;
        // Where the deleted end would go back should no session end the run.
        if (SUCCEEDED(last->SetGravity(ec, TF_GRAVITY_BACKWARD, TF_GRAVITY_BACKWARD))) {
          run.deletedAt = std::move(last);
        }
      } else {
        run.failed = true;
      }
      --run.deleteCount;
    } else if (!run.insertText.empty()) {
      ComRef<ITfRange> end = CollapsedClone(ec, run.range.Get(), TF_ANCHOR_END);
      const bool ok = end && SUCCEEDED(end->SetText(ec, 0, Wide(run.insertText),
                                                    static_cast<LONG>(run.insertText.size())));
      if (ok && FAILED(run.range->ShiftEndToRange(ec, end.Get(), TF_ANCHOR_END))) {
        // The new text is in: a failed step now would put the deleted end back
        // behind it. The range takes in the insertion from the other side
        // instead, or keeps what its end's forward gravity gave it.
        if (SUCCEEDED(end->ShiftStartToRange(ec, run.range.Get(), TF_ANCHOR_START))) run.range = end;
      }
      if (!ok) run.failed = true;
      run.insertText.clear();
    }
  }
  if (!run.failed && (run.deleteCount > 0 || !run.insertText.empty())) return;
  if (run.failed) RestoreDeleted(run, ec);
  run.finished = true;
  run.succeeded = !run.failed && run.range;
  if (run.onDone) run.onDone(ec, run, run.succeeded);
}

void TextService::RestoreDeleted(StepwiseReplace& run, TfEditCookie ec) {
  if (run.deleted == 0 || run.deleted > run.plannedText.size()) return;
  // A half-done replacement would leave a mangled word: the deleted end goes back.
  // The deleted characters were typed by the user: a call that fails is
  // tried again before they are given up.
  const std::u16string tail = run.plannedText.substr(run.plannedText.size() - run.deleted);
  for (int attempt = 0; attempt < kRequestAttempts && run.deleted > 0; ++attempt) {
    ComRef<ITfRange> end = CollapsedClone(ec, run.range.Get(), TF_ANCHOR_END);
    if (end && SUCCEEDED(end->SetText(ec, 0, Wide(tail), static_cast<LONG>(tail.size())))) {
      run.range->ShiftEndToRange(ec, end.Get(), TF_ANCHOR_END);
      PutCaretAfter(ec, run.context.Get(), run.range.Get());
      run.deleted = 0;
    }
  }
}

void TextService::AfterStep(const std::shared_ptr<StepwiseReplace>& run, TfEditCookie ec) {
  Step(*run, ec);
  RecordExpectedEcho(ec, *run);
  bool moreWork = !run->finished && (run->range || !run->planned);
  if (run->runsLater && moreWork && !RunSteps(run, OwedKey{})) {
    AbandonRun(*run, ec);
    moreWork = false;
  }
  // After the abandoned run too: a flag left set would keep every later
  // refresh waiting for a step that never comes.
  keyFollows_ = moreWork || run->keyPassesThrough;
}

void TextService::AbandonRun(StepwiseReplace& run, TfEditCookie ec) {
  // No later session will take the next step: end the run as failed now,
  // while this session still holds the lock, so that a withheld key is typed.
  run.failed = true;
  RestoreDeleted(run, ec);
  run.finished = true;
  run.succeeded = false;
  if (run.onDone) run.onDone(ec, run, false);
}

// A run that began at once but whose next step waits for the document: the
// key that was to follow the correction would land inside the half-done
// word, so it is withheld and typed by the run's last step instead.
void TextService::WithholdKeyForLaterSteps(StepwiseReplace& run, char16_t key) {
  if (run.finished || !run.keyPassesThrough || key == 0) return;
  run.keyPassesThrough = false;
  run.target += key;
  if (run.planned) run.insertText += key;
}

bool TextService::RunSteps(const std::shared_ptr<StepwiseReplace>& run, OwedKey key) {
  // Called from a step's own session, a run whose session cannot be asked
  // for is its caller's to end (AbandonRun); called from outside, RunSteps
  // ends it itself, as failed: in one more session, whose step puts back
  // what the run deleted and runs onDone, so that the key never reaches a
  // half-replaced word. `key` is the key that follows the run, for when not
  // even that session can be had.
  const bool fromSession = run->runsLater;
  int failedRequests = 0;
  bool withheld = false;
  auto giveUp = [&]() {
    if (fromSession || !run->planned || run->finished) return false;
    if (!run->failed) {
      run->failed = true;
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
    if (run->finished || (!run->range && run->planned)) return over(false);
    ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
    auto session = CallbackEditSession::Create(
        [this, keepAlive, run](TfEditCookie ec) { AfterStep(run, ec); });
    if (!session) {
      if (giveUp()) continue;
      return over(withheld);
    }
    if (run->runsLater) {
      // A request that fails outright is tried again, a few times only.
      for (int attempt = 0; attempt < kRequestAttempts; ++attempt) {
        HRESULT result = E_FAIL;
        if (SUCCEEDED(run->context->RequestEditSession(clientId_, session.Get(), TF_ES_READWRITE,
                                                       &result))) {
          return true;
        }
      }
      if (giveUp()) continue;
      return over(withheld);
    }
    const bool wasPlanned = run->planned;
    const uint64_t deletesBefore = run->deleteCount;
    const size_t insertBefore = run->insertText.size();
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
    if (FAILED(hr) || (!run->finished && run->planned == wasPlanned &&
                       run->deleteCount == deletesBefore && run->insertText.size() == insertBefore)) {
      if (giveUp()) continue;
      return over(withheld);
    }
  }
}

bool TextService::OweDeletedText(StepwiseReplace& run, OwedKey key) {
  // No session at all would end the run: what it deleted is owed back to
  // the document like withheld keys, at the place it was deleted from, with
  // the key that follows the run behind it. No step runs again; a run whose
  // key is owed stays unfinished, as one whose steps go on later, so that
  // its creator withholds the key.
  run.failed = true;
  run.succeeded = false;
  if (run.deleted == 0 || run.deleted > run.plannedText.size() || !run.context) {
    run.finished = true;
    return false;
  }
  const std::u16string tail = run.plannedText.substr(run.plannedText.size() - run.deleted);
  run.deleted = 0;
  ComRef<ITfRange> place = run.deletedAt;
  for (char16_t ch : tail) {
    const bool first = static_cast<bool>(place);
    owedKeys_.push_back({OwedKey{ch, false}, run.context, std::move(place), !first});
  }
  const bool withholdKey = key.ch != 0 || key.backspace;
  if (withholdKey) {
    owedKeys_.push_back({key, run.context, nullptr, true});
    run.keyPassesThrough = false;
  } else {
    run.finished = true;
  }
  RetryOwedKeys(run.context, kRequestAttempts, false);
  return withholdKey;
}

void TextService::RecordExpectedEcho(TfEditCookie ec, StepwiseReplace& run) {
  if (!run.range) return;
  ComRef<ITfRange> end = CollapsedClone(ec, run.range.Get(), TF_ANCHOR_END);
  if (!end) return;
  std::u16string before;
  bool reachesStart = false;
  ComRef<ITfRange> clone;
  std::optional<std::u16string> expected;
  if (ReadTextBefore(ec, end.Get(), before, reachesStart, clone)) expected = std::move(before);
  echoes_.RecordStep(expected, GetTickCount64(), run.finished);
}

bool TextService::IsExpectedEcho(const CaretContext& c) const {
  return echoes_.IsExpectedEcho(c.before, GetTickCount64());
}

bool TextService::OwnEditPending() const { return echoes_.OwnEditPending(GetTickCount64()); }

// Autocorrect on word end.

bool TextService::ApplyKeyAtCaret(KeyAction action, char16_t mark, int lettersTyped) {
  if (!context_) return false;
  ComRef<ITfTextInputProcessorEx> keepAlive = HoldRef<ITfTextInputProcessorEx>(this);
  ComRef<ITfContext> context = context_;
  auto deferred = std::make_shared<bool>(false);
  auto run = std::make_shared<StepwiseReplace>();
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
  if (RunSteps(run, key)) WithholdKeyForLaterSteps(*run, mark);
  keyFollows_ = false;
  // Withheld when the run types the key itself.
  return action != KeyAction::ControlTap && !run->keyPassesThrough;
}

void TextService::KeyBody(TfEditCookie ec, const std::shared_ptr<StepwiseReplace>& run,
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
  if (!d.word.empty() && (kept_.Holds(d.word) || d.word == leaveAloneWord_)) {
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
                      TfEditCookie ec, StepwiseReplace& done, bool ok) {
      if (ok) {
        PutCaretAfter(ec, done.context.Get(), done.range.Get());
        lastCorrection_ = {true, word, choice + mark,
                           static_cast<char16_t>(done.keyPassesThrough ? mark : 0), learnOnKeep};
        RecordRecentWord(recentWords_, choice);
      } else if (!done.keyPassesThrough) {
        SettleOwedKey(ec, done.context.Get(), {mark, false});
      }
    };
    Step(*run, ec);
    RecordExpectedEcho(ec, *run);
    bool moreWork = !run->finished && (run->range || !run->planned);
    if (deferred && moreWork) {
      run->runsLater = true;
      if (!RunSteps(run, OwedKey{})) {
        AbandonRun(*run, ec);
        moreWork = false;
      }
    }
    keyFollows_ = moreWork || keyPassesThrough;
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

  auto run = std::make_shared<StepwiseReplace>();
  run->context = context_;
  run->plan = [this, found, corrected, passed](TfEditCookie ec, StepwiseReplace& r) {
    if (OwesKeysTo(r.context.Get())) return;  // the correction is not what stands before the caret
    r.range = FindBeforeCaret(ec, r.context.Get(), found);
    if (!r.range) return;
    r.keyPassesThrough = passed != 0 && !r.runsLater;
    r.target = r.keyPassesThrough ? corrected.substr(0, corrected.size() - 1) : corrected;
  };
  run->onDone = [this, corrected, mark](TfEditCookie ec, StepwiseReplace& r, bool ok) {
    if (ok) {
      PutCaretAfter(ec, r.context.Get(), r.range.Get());
      lastCorrection_.inserted = corrected;
      lastCorrection_.passedKey = r.keyPassesThrough ? mark : 0;
    } else if (r.runsLater && !r.keyPassesThrough) {
      SettleOwedKey(ec, r.context.Get(), {mark, false});
    }
  };
  keyFollows_ = true;
  const bool later = RunSteps(run, {mark, false});
  keyFollows_ = false;
  const bool result = run->finished ? run->succeeded : later;
  // Withheld when the run types the mark itself: always when the Space before
  // it was withheld, and when the run began later. (A mark that passes only
  // takes out the Space: one step, done in the first session.)
  withhold = result && !run->keyPassesThrough;
  return result;
}

bool TextService::RevertLastCorrection() {
  if (!lastCorrection_.present || !context_) return false;
  const std::u16string inserted = lastCorrection_.inserted;
  auto run = std::make_shared<StepwiseReplace>();
  run->context = context_;
  run->target = lastCorrection_.typedWord;
  run->plan = [this, inserted](TfEditCookie ec, StepwiseReplace& r) {
    if (OwesKeysTo(r.context.Get())) return;  // the correction is not what stands before the caret
    r.range = FindBeforeCaret(ec, r.context.Get(), inserted);
    if (!r.range && inserted.size() >= 2) {
      // The key's own character may not have arrived yet.
      r.range = FindBeforeCaret(ec, r.context.Get(), inserted.substr(0, inserted.size() - 1));
    }
  };
  run->onDone = [this](TfEditCookie ec, StepwiseReplace& r, bool ok) {
    if (ok) {
      PutCaretAfter(ec, r.context.Get(), r.range.Get());
    } else if (r.runsLater) {
      // The Backspace was withheld for a take-back that failed: it still deletes.
      SettleOwedKey(ec, r.context.Get(), {0, true});
    }
  };
  kept_ = KeptWord{true, lastCorrection_.typedWord, lastCorrection_.learnOnKeep};
  const bool later = RunSteps(run, {0, true});
  const bool result = run->finished ? run->succeeded : later;
  if (!result) kept_.Clear();
  return result;
}

}  // namespace tesselin
