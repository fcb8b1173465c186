// Reading the document at the caret: the text before it, the language of
// that text and the engine's decision on the word that ends there.
#include "common/win/SettingsReader.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"

namespace tesselin {
namespace {

// The size test comes first because the subtraction would wrap for a shorter text. An empty end
// matches any text, so the caller rules that out itself.
bool EndsWith(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool TextService::ReadCaretContext(TfEditCookie ec, ITfRange* selection, CaretContext& out) {
  return ReadCaretContext(ec, selection, ReadLanguage(), out);
}

// False means the text could not be read; a caret with no word before it still gives true, with an
// empty decision.word.
bool TextService::ReadCaretContext(TfEditCookie ec, ITfRange* selection, Language selected,
                                   CaretContext& out) {
  out = CaretContext{};
  ComRef<ITfRange> clone;
  if (!ReadTextBefore(ec, selection, out.before, out.reachesDocumentStart, clone)) return false;

  const HKL layout = GetKeyboardLayout(0);
  // Rows are rebuilt only on a layout change, for both engines, since either may decide the next
  // word.
  if (layout != lastKeyboardLayout_) {
    lastKeyboardLayout_ = layout;
    const KeyboardNeighbours rows = BuildKeyboardRows(layout);
    english_.SetKeyboard(rows);
    german_.SetKeyboard(rows);
  }

  const bool includeCurrent =
      !keys_.pasteKeyPressed && (words_.leaveAloneWord.empty() || !EndsWith(out.before, words_.leaveAloneWord));
  out.language = chooser_.ChooseLanguage(out.before, selected == Language::German, recentWords_,
                                         includeCurrent);
  out.decision = EngineFor(out.language).Decide(out.before, out.reachesDocumentStart);

  if (!out.decision.word.empty()) {
    const auto start = static_cast<LONG>(out.decision.start);
    LONG moved = 0;
    // ShiftStart may move less than asked. For a word at offset 6, a move of 5 leaves wordRange
    // null rather than covering a character too many.
    if (SUCCEEDED(clone->ShiftStart(ec, start, &moved, nullptr)) && moved == start) {
      out.wordRange = std::move(clone);
    }
  }
  return true;
}

}  // namespace tesselin
