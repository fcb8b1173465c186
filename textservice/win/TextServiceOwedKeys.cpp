// The owed-key queue: keys that the text service withheld and whose effect
// it owes the document, settled now or, while the document refuses, in later
// sessions at the place where each key was typed.
#include <algorithm>

#include "textservice/win/CallbackEditSession.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"

namespace tesselin {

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

}  // namespace tesselin
