/*
 * Works on clones, so that the caller's range stays where it was; the functions that return a
 * range signal failure with null. FindBeforeCaret chains the helpers: SingleSelection gives the
 * selection, CollapsedClone an empty range at its start, and a backward shift makes that range
 * cover the text to compare.
 */
#include "textservice/win/RangeEdits.h"

#include <algorithm>

namespace tesselin {

ComRef<ITfRange> SingleSelection(TfEditCookie ec, ITfContext* context) {
  if (!context) return nullptr;
  TF_SELECTION selection = {};
  ULONG fetched = 0;
  if (FAILED(context->GetSelection(ec, TF_DEFAULT_SELECTION, 1, &selection, &fetched))) {
    return nullptr;
  }
  // The reference GetSelection returned is taken over before the count is checked, so that the
  // early return below releases it too.
  ComRef<ITfRange> range = TakeRef(selection.range);
  if (fetched != 1) return nullptr;
  return range;
}

ComRef<ITfRange> CollapsedClone(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  ComRef<ITfRange> clone;
  if (!range || FAILED(range->Clone(clone.Put())) || !clone) return nullptr;
  if (FAILED(clone->Collapse(ec, anchor))) return nullptr;
  return clone;
}

ComRef<ITfRange> PlaceAt(TfEditCookie ec, ITfRange* range, TfAnchor anchor) {
  ComRef<ITfRange> place;
  if (!range || FAILED(range->Clone(place.Put())) || !place) return nullptr;
  if (FAILED(place->Collapse(ec, anchor))) return nullptr;
  // Backward gravity on both ends keeps the empty range in front of text inserted at its position.
  place->SetGravity(ec, TF_GRAVITY_BACKWARD, TF_GRAVITY_BACKWARD);
  return place;
}

bool ReadTextBefore(TfEditCookie ec, ITfRange* at, std::u16string& before, bool& reachesStart,
                    ComRef<ITfRange>& clone) {
  before.clear();
  reachesStart = false;
  clone = CollapsedClone(ec, at, TF_ANCHOR_START);
  if (!clone) return false;
  LONG shifted = 0;
  // Still true on a failed shift, with empty text and reachesStart false, since the return value
  // tells only whether a clone was made.
  if (FAILED(clone->ShiftStart(ec, -kContextLength, &shifted, nullptr))) return true;
  // A shift cut short met the start: -10 counts as reaching it, while a full -64 does not, even
  // when nothing lies before it.
  reachesStart = shifted > -kContextLength;
  WCHAR text[kContextLength];
  ULONG count = 0;
  if (SUCCEEDED(clone->GetText(ec, 0, text, kContextLength, &count))) {
    before.assign(reinterpret_cast<const char16_t*>(text), std::min<ULONG>(count, kContextLength));
  }
  return true;
}

ComRef<ITfRange> FindBeforeCaret(TfEditCookie ec, ITfContext* context, std::u16string_view text) {
  if (text.empty()) return nullptr;
  ComRef<ITfRange> selection = SingleSelection(ec, context);
  if (!selection) return nullptr;
  BOOL empty = FALSE;
  if (FAILED(selection->IsEmpty(ec, &empty)) || !empty) return nullptr;
  ComRef<ITfRange> clone = CollapsedClone(ec, selection.Get(), TF_ANCHOR_START);
  if (!clone) return nullptr;
  const auto n = static_cast<LONG>(text.size());
  LONG shifted = 0;
  // A shorter shift means fewer characters stand there than text has, so no match is possible.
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

void PutCaretAfter(TfEditCookie ec, ITfContext* context, ITfRange* range) {
  if (!context) return;
  ComRef<ITfRange> caret = CollapsedClone(ec, range, TF_ANCHOR_END);
  if (!caret) return;
  TF_SELECTION selection = {};
  selection.range = caret.Get();
  selection.style.ase = TF_AE_END;
  selection.style.fInterimChar = FALSE;
  context->SetSelection(ec, 1, &selection);
}

}  // namespace tesselin
