// Small operations on the framework's ranges that every edit of the text
// service is built from: the single selection, collapsed copies, the text
// before a place, and putting the caret after a range.
#pragma once

#include <windows.h>
#include <msctf.h>

#include <string>
#include <string_view>

#include "textservice/win/ComRef.h"

namespace tesselin {

// How far back the text before the caret is read.
inline constexpr LONG kContextLength = 64;

// The one selection of the context; null when there is none or several.
ComRef<ITfRange> SingleSelection(TfEditCookie ec, ITfContext* context);

// A clone of range, collapsed to one of its ends; null when that fails.
ComRef<ITfRange> CollapsedClone(TfEditCookie ec, ITfRange* range, TfAnchor anchor);

// A collapsed copy of range at one end that text typed there later passes by.
ComRef<ITfRange> PlaceAt(TfEditCookie ec, ITfRange* range, TfAnchor anchor);

// Up to kContextLength characters before `at`; the clone then covers them.
// False when no clone could be made.
bool ReadTextBefore(TfEditCookie ec, ITfRange* at, std::u16string& before, bool& reachesStart,
                    ComRef<ITfRange>& clone);

// The range holding exactly `text` right before an empty selection; null when
// the selection is not empty or the text there differs.
ComRef<ITfRange> FindBeforeCaret(TfEditCookie ec, ITfContext* context, std::u16string_view text);

// Moves the caret (an empty selection) to the end of range.
void PutCaretAfter(TfEditCookie ec, ITfContext* context, ITfRange* range);

}  // namespace tesselin
