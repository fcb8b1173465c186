// The refresh after every document change: standing aside where the text
// service may not act, telling own edits from the user's, recognising text
// that was not typed, feeding the word watchers and keeping the shown decision.
#include <inputscope.h>

#include "common/HighlightColors.h"
#include "common/win/ActiveHere.h"
#include "common/win/ComBoundary.h"
#include "common/win/Settings.h"
#include "common/win/SettingsReader.h"
#include "engine/LanguageDecision.h"
#include "textservice/Brake.h"
#include "textservice/FieldRules.h"
#include "textservice/win/RangeEdits.h"
#include "textservice/win/TextService.h"

namespace tesselin {
namespace {

constexpr COLORREF kPlainBackground = 0xFFFFFF;
// COLORREF keeps red in the lowest byte, so 0x1E1C1C is red 0x1C, green 0x1C and blue 0x1E.
constexpr COLORREF kPlainText = 0x1E1C1C;
constexpr COLORREF kStrongText = 0xFFFFFF;

// The settings one refresh uses. The refresh runs inside a framework call,
// whose read scope lets these share the copy that the activity check took.
// With a readable block its highlight fields stand for the registry's,
// which they would replace anyway; otherwise the readers' own fallbacks
// apply.
struct RefreshSettings {
  // Both returns of ReadRefreshSettings fill these fields by position, so a new or moved field has
  // to be matched in both.
  Language language = Language::English;
  bool showPopup = true;
  HighlightSetting highlight;
  uint32_t learnedGeneration = 0;
};

RefreshSettings ReadRefreshSettings() {
  LanguageState state;
  if (ReadLanguageState(state) == BlockRead::Read) {
    return {LanguageFromStored(state.language), state.showPopup != 0,
            HighlightSetting{static_cast<int>(state.highlightColor), state.highlightStrong != 0},
            state.learnedGeneration};
  }
  return {ReadLanguage(), ReadShowPopup(), ReadHighlight(), ReadLearnedGeneration()};
}

// The first text change range of the edit record, if any.
bool TextChanged(ITfEditRecord* record) {
  // Without a record or its ranges the edit counts as no text change, and OnEndEdit then handles
  // it as a caret move.
  if (!record) return false;
  ComRef<IEnumTfRanges> ranges;
  if (FAILED(record->GetTextAndPropertyUpdates(TF_GTP_INCL_TEXT, nullptr, 0, ranges.Put())) ||
      !ranges) {
    return false;
  }
  ITfRange* range = nullptr;
  ULONG fetched = 0;
  // One range is enough to answer the question. Next hands over a reference of its own, which is
  // released here because the raw pointer does not do it.
  const bool changed = ranges->Next(1, &range, &fetched) == S_OK && fetched == 1;
  if (range) range->Release();
  return changed;
}

}  // namespace

// Owed keys are retried before the brake is looked at, so they can still land while the brake is
// engaged. The retry asks for one session and passes false for an unmoved caret, so a key without
// a known place does not take the present caret for it. After that, a text change leads to a full
// refresh, and anything else only to SelectionMoved.
STDMETHODIMP TextService::OnEndEdit(ITfContext* context, TfEditCookie ec, ITfEditRecord* record) {
  return CallAtBoundary(
      [&] {
        // Keys the document refused to take so far get another try at each change.
        if (OwesKeysTo(context)) RetryOwedKeys(HoldRef(context), 1, false);
        BrakeTimer timer;
        LanguageStateReadScope settingsRead;
        if (BrakeEngaged()) {
          HideSuggestion();
          return;
        }
        if (TextChanged(record)) {
          keys_.typing = !keys_.clickedSinceTyping.load();
          RefreshAtCaret(context, ec);
          return;
        }
        SelectionMoved(context, ec);
      },
      [this] { HideSuggestion(); });
}

// Drops the shown decision, then tells the user's caret moves from those of own edits. A readable
// caret is compared with the expected echoes; with no selection or a non-empty one there is no
// caret word to compare, so a pending own edit alone decides. For a user's move the watchers get
// the word at the caret, or an empty one if none could be read.
void TextService::SelectionMoved(ITfContext* context, TfEditCookie ec) {
  ClearShown();
  HideSuggestion();
  std::u16string word;
  bool echo = false;
  ComRef<ITfRange> selection = SingleSelection(ec, context);
  BOOL empty = FALSE;
  if (!selection) {
    echo = OwnEditPending();
  } else if (SUCCEEDED(selection->IsEmpty(ec, &empty)) && empty) {
    CaretContext c;
    if (ReadCaretContext(ec, selection.Get(), c)) {
      word = c.decision.word;
      echo = IsExpectedEcho(c);
    }
  } else {
    echo = OwnEditPending();
  }
  if (echo) return;
  words_.CaretMovedTo(word);
}

void TextService::StandAside() {
  HideSuggestion();
  ClearShown();
  ClearLastCorrection();
  words_.StandAside();
}

// Answers true whenever the scopes cannot be read; only a scope list that was actually obtained
// can make it false. The property is read at the start of the document, so that one value stands
// for the whole context.
bool TextService::IsProseField(ITfContext* context, TfEditCookie ec) {
  if (!context) return true;
  ComRef<ITfReadOnlyProperty> property;
  if (FAILED(context->GetAppProperty(GUID_PROP_INPUTSCOPE, property.Put())) || !property) {
    return true;
  }
  ComRef<ITfRange> start;
  if (FAILED(context->GetStart(ec, start.Put())) || !start) return true;
  VARIANT value;
  VariantInit(&value);
  if (FAILED(property->GetValue(ec, start.Get(), &value))) return true;
  bool prose = true;
  if (value.vt == VT_UNKNOWN && value.punkVal) {
    ComRef<ITfInputScope> scope;
    if (SUCCEEDED(value.punkVal->QueryInterface(IID_ITfInputScope,
                                                reinterpret_cast<void**>(scope.Put()))) &&
        scope) {
      InputScope* scopes = nullptr;
      UINT count = 0;
      if (SUCCEEDED(scope->GetInputScopes(&scopes, &count))) {
        if (scopes) {
          // The values are copied first because the array belongs to the caller and is freed with
          // CoTaskMemFree just below.
          std::vector<int32_t> values(scopes, scopes + count);
          prose = AreProseScopes(values);
          CoTaskMemFree(scopes);
        }
      }
    }
  }
  VariantClear(&value);
  return prose;
}

void TextService::RefreshAtCaret(ITfContext* context, TfEditCookie ec) {
  // Braked, the text service stands aside on every path to a refresh: also
  // for a session asked for before the brake engaged.
  if (BrakeEngaged()) {
    HideSuggestion();
    return;
  }
  // With another key still to follow, the text is only an intermediate state: nothing is learned
  // or decided from it.
  if (keyFollows_) {
    echoes_.replacementSettled = false;
    HideSuggestion();
    ClearShown();
    words_.OwnEditUnderWay();
    return;
  }
  // Checked before the dictionaries load, so a field where the service stands aside does not cause
  // the loading.
  if (!IsProseField(context, ec) || !IsActiveHere()) {
    StandAside();
    return;
  }
  EnsureDictionariesLoaded();
  const RefreshSettings settings = ReadRefreshSettings();
  // The reload comes before the take-in: it discards a reload still under way, so a result read
  // from an older file is not installed afterwards.
  if (settings.learnedGeneration != learnedGenerationSeen_) ReloadLearnedWords();
  TakeInLearnedWordsReload();

  ComRef<ITfContextView> view;
  if (!context || FAILED(context->GetActiveView(view.Put())) || !view) {
    HideSuggestion();
    return;
  }
  HWND window = nullptr;
  if (FAILED(view->GetWnd(&window))) window = nullptr;
  if (window) {
    // The desktop window has no root ancestor: then the window itself is watched.
    const HWND root = GetAncestor(window, GA_ROOT);
    WatchWindow(root ? root : window);
  }

  ComRef<ITfRange> selection = SingleSelection(ec, context);
  if (!selection) {
    HideSuggestion();
    return;
  }
  RECT caret = {};
  BOOL clipped = FALSE;
  // An unknown or clipped caret only prevents showing the suggestion; the word watchers below
  // still run.
  bool caretKnown = view->GetTextExt(ec, selection.Get(), &caret, &clipped) == S_OK && !clipped;
  if (caretKnown && window) {
    POINT topLeft = {caret.left, caret.top};
    POINT bottomRight = {caret.right, caret.bottom};
    // The corners are converted as copies and stored only if both succeed, so the rectangle never
    // mixes logical and physical coordinates.
    if (LogicalToPhysicalPointForPerMonitorDPI(window, &topLeft) &&
        LogicalToPhysicalPointForPerMonitorDPI(window, &bottomRight)) {
      caret = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
  }

  Decision d;
  CaretContext c;
  BOOL empty = FALSE;
  if (SUCCEEDED(selection->IsEmpty(ec, &empty)) && empty &&
      ReadCaretContext(ec, selection.Get(), settings.language, c)) {
    // An expected echo is skipped until the replacement has settled. The settled one uses up the
    // flag and is processed like other text, while an unexpected state is not an own edit and
    // clears the echoes.
    if (!echoes_.Empty()) {
      const bool echo = IsExpectedEcho(c);
      if (echo && !echoes_.replacementSettled) return;  // own steps still under way
      echoes_.replacementSettled = false;
      if (!echo) echoes_.Clear();
    }
    lastLanguage_ = c.language;
    d = c.decision;

    const bool grewUntyped =
        GrewFasterThanTyped(words_.lastSeen, keys_.keyCharRun, d.word, words_.kept.Holds(d.word));
    // The mark lasts while the caret word stays equal to it. If "abc" was pasted it is left alone;
    // once the word reads "abcd", the mark is dropped unless this refresh sets it anew.
    if ((keys_.pasteKeyPressed || grewUntyped) && !d.word.empty()) words_.leaveAloneWord = d.word;

    const bool leave = !words_.leaveAloneWord.empty() && words_.leaveAloneWord == d.word;
    if (!words_.leaveAloneWord.empty() && words_.leaveAloneWord != d.word) words_.leaveAloneWord.clear();
    if (leave) words_.kept.Clear();

    if (auto learn = WatchKeptWord(words_.kept, c.before, d.word, d.replace,
                                   d.replaceIgnoringSentenceStart)) {
      // The decision was made before any learning here, so a word learned now first counts in a
      // later decision.
      Learn(*learn, false);
    }
    const CorrectionEngine& engine = EngineFor(c.language);
    const LanguageEngines engines{chooser_, english_, german_};
    const Language language = c.language;
    // A word of the other language, left as typed before the chooser
    // switched, is no unknown word to learn.
    const FinishedWords::Outcome outcome = words_.finished.CountTypedWord(
        c.before, d.word, d.replace, [&engine, &engines, language](std::u16string_view word) {
          return engine.IsUnknownWord(word) && !IsOtherLanguageWord(engines, language, word);
        });
    if (outcome.recentWord) RecordRecentWord(recentWords_, *outcome.recentWord);
    if (outcome.learnWord) Learn(*outcome.learnWord, true);

    // Set after the count above, which still ran with the state left by earlier refreshes.
    words_.finished.trackFinishedWords = !leave && !keys_.pasteKeyPressed;
    if (!words_.finished.trackFinishedWords) words_.finished.previousWordUnknown = false;
    // Emptied only after the watchers have used it; the empty word then leads to the hiding branch
    // below.
    if (leave) d = Decision{};
  } else {
    words_.lastSeen.valid = false;
  }

  if (!d.word.empty() && caretKnown) {
    // Stored before ShowSuggestion, which reads its texts from here, and kept even when the popup
    // is switched off or a click suppresses it.
    shown_.decision = std::move(d);
    shown_.wordRange = std::move(c.wordRange);
    if (settings.showPopup && !keys_.clickedSinceTyping.load()) {
      ShowSuggestion(caret, settings.highlight);
    } else {
      HideSuggestion();
    }
  } else {
    ClearShown();
    HideSuggestion();
  }
}

void TextService::CancelWord() {
  // The word must be read before ClearShown drops the decision.
  words_.LeaveAlone(shown_.decision.word);
  keys_.typing = false;
  ClearShown();
  HideSuggestion();
}

void TextService::ShowSuggestion(const RECT& caret, const HighlightSetting& highlight) {
  if (!window_) return;
  COLORREF background = kPlainBackground;
  COLORREF text = kPlainText;
  // An index outside 1 to 6 keeps the plain colours: 0 gives dark text on white, while 3 with
  // strong set gives that row's strong colour under white text. The accent colour is read only for
  // its own row.
  if (highlight.index >= 1 && highlight.index <= 6) {
    const std::optional<uint32_t> accent =
        highlight.index == kAccentHighlightRow ? ReadAccentColor() : std::nullopt;
    const HighlightPair pair = HighlightColorsFor(highlight.index, accent);
    background = highlight.strong ? pair.strong : pair.light;
    text = highlight.strong ? kStrongText : kPlainText;
  }
  window_->SetHighlightColors(background, text);
  const Decision& d = shown_.decision;
  window_->SetTexts(u"\"" + d.word + u"\"", d.suggestion, d.alternative, d.replace);
  window_->ShowAt(caret);
}

}  // namespace tesselin
