// The text service object: one per application thread that activates it.
// It implements the framework's interfaces in one reference count and owns
// the engines, the key state, the shown decision and the correction records.
#pragma once

#include <windows.h>
#include <msctf.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/LearnedWords.h"
#include "common/LearnedWordsTable.h"
#include "common/win/Settings.h"
#include "common/win/WinHandles.h"
#include "engine/CorrectionEngine.h"
#include "engine/Decision.h"
#include "engine/LanguageChooser.h"
#include "textservice/CorrectionRules.h"
#include "textservice/KeyHandler.h"
#include "textservice/StepPlan.h"
#include "textservice/SuggestionChoice.h"
#include "textservice/WordTracking.h"
#include "textservice/win/ComRef.h"
#include "textservice/win/LearnedWordsReload.h"
#include "textservice/win/StepwiseReplacement.h"
#include "textservice/win/SuggestionView.h"
#include "textservice/win/TsfDeclarations.h"
#include "textservice/win/WinKeyboard.h"
#include "textservice/win/WindowWatch.h"

namespace tesselin {

class TextService final : public ITfTextInputProcessorEx,
                          public ITfThreadMgrEventSink,
                          public ITfTextEditSink,
                          public ITfTextLayoutSink,
                          public ITfKeyEventSink,
                          private KeyOperations {
 public:
  TextService();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // ITfTextInputProcessorEx
  STDMETHODIMP Activate(ITfThreadMgr* threadMgr, TfClientId clientId) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP ActivateEx(ITfThreadMgr* threadMgr, TfClientId clientId, DWORD flags) override;

  // ITfThreadMgrEventSink
  STDMETHODIMP OnInitDocumentMgr(ITfDocumentMgr*) override { return S_OK; }
  STDMETHODIMP OnUninitDocumentMgr(ITfDocumentMgr*) override { return S_OK; }
  STDMETHODIMP OnSetFocus(ITfDocumentMgr* focused, ITfDocumentMgr* previous) override;
  STDMETHODIMP OnPushContext(ITfContext*) override { return S_OK; }
  STDMETHODIMP OnPopContext(ITfContext*) override { return S_OK; }

  // ITfTextEditSink
  STDMETHODIMP OnEndEdit(ITfContext* context, TfEditCookie ec, ITfEditRecord* record) override;

  // ITfTextLayoutSink
  STDMETHODIMP OnLayoutChange(ITfContext* context, TfLayoutCode code, ITfContextView* view) override;

  // ITfKeyEventSink
  STDMETHODIMP OnSetFocus(BOOL) override { return S_OK; }
  STDMETHODIMP OnTestKeyDown(ITfContext* context, WPARAM key, LPARAM flags, BOOL* eaten) override;
  STDMETHODIMP OnTestKeyUp(ITfContext* context, WPARAM key, LPARAM flags, BOOL* eaten) override;
  STDMETHODIMP OnKeyDown(ITfContext* context, WPARAM key, LPARAM flags, BOOL* eaten) override;
  STDMETHODIMP OnKeyUp(ITfContext* context, WPARAM key, LPARAM flags, BOOL* eaten) override;
  STDMETHODIMP OnPreservedKey(ITfContext* context, REFGUID guid, BOOL* eaten) override;

 private:
  HRESULT KeyUpCall(ITfContext* context, WPARAM key, BOOL* eaten, bool (KeyHandler::*handle)(uint32_t, bool));
  ~TextService();

  // The reading of the document at the caret.
  struct CaretContext {
    std::u16string before;
    bool reachesDocumentStart = false;
    Decision decision;
    Language language = Language::English;
    ComRef<ITfRange> wordRange;
  };

  // The correction that Backspace may take back.
  struct LastCorrection {
    bool present = false;
    std::u16string typedWord;
    std::u16string inserted;
    char16_t passedKey = 0;
    bool learnOnKeep = false;
  };

  // The decision of the last refresh, while a word ends at the caret.
  struct ShownDecision {
    Decision decision;
    ComRef<ITfRange> wordRange;
  };

  // Activation and focus.
  void FocusOn(ComRef<ITfContext> top);
  void AdviseContextSinks();
  void UnadviseContextSinks();

  // KeyOperations
  Shown ShownSummary() const override;
  bool CorrectionOpen() const override { return lastCorrection_.present; }
  std::u16string_view CorrectionInserted() const override { return lastCorrection_.inserted; }
  bool SuggestionVisible() const override;
  bool ApplyKeyAtCaret(KeyAction action, char16_t mark, int lettersTyped) override;
  bool PunctuationAfterCorrection(char16_t mark, bool& withhold) override;
  bool RevertLastCorrection() override;
  bool KeysOwed() const override { return context_ && OwesKeysTo(context_.Get()); }
  bool BackspaceOverOwedKeys() override;
  void Unlearn(const std::u16string& word) override;
  void CancelWord() override;
  void ClearLastCorrection() override { lastCorrection_ = LastCorrection{}; }
  void HideSuggestion() override;

  // The engines' dictionaries, the caret context (TextServiceCaret.cpp) and
  // the kind of field.
  void EnsureDictionariesLoaded();
  bool ReadCaretContext(TfEditCookie ec, ITfRange* selection, CaretContext& out);
  // The same with the user's language already read.
  bool ReadCaretContext(TfEditCookie ec, ITfRange* selection, Language selected,
                        CaretContext& out);
  bool IsProseField(ITfContext* context, TfEditCookie ec);
  CorrectionEngine& EngineFor(Language language) { return language == Language::German ? german_ : english_; }

  // The owed-key queue (TextServiceOwedKeys.cpp).
  // A withheld key whose effect the text service owes the document: its
  // character, or a Backspace. Settled now, or, while the document fails, in
  // later sessions: a few at once, then one after each change of the
  // document, at the place where the key was typed, so that no keystroke is
  // lost and later keys stay after it.
  struct OwedKey {
    char16_t ch = 0;
    bool backspace = false;
  };
  struct OwedKeyAt {
    OwedKey key;
    ComRef<ITfContext> context;
    ComRef<ITfRange> place;  // where it belongs; null: at the selection
    // Owed behind another key of the document: it belongs right after that
    // one, and gets its place when that one lands.
    bool followsPrevious = false;
  };
  // On success, landed is where the key's effect ends.
  bool TryOwedKey(TfEditCookie ec, ITfContext* context, OwedKey key, ITfRange* place,
                  ComRef<ITfRange>& landed);
  ComRef<ITfRange> OwedKeyPlace(TfEditCookie ec, ITfContext* context);
  bool OwesKeysTo(const ITfContext* context) const;
  void SettleOwedKey(TfEditCookie ec, ITfContext* context, OwedKey key);
  // caretUnmoved: nothing has been typed since the keys were owed, so a key
  // whose place is not known yet belongs at the caret.
  bool SettleOwedKeys(TfEditCookie ec, ITfContext* context, bool caretUnmoved);
  void RetryOwedKeys(ComRef<ITfContext> context, int sessions, bool caretUnmoved);

  // Edit sessions that run a stepwise replacement (TextServiceSteps.cpp).
  HRESULT RequestWriteSession(ITfContext* context, ITfEditSession* session, bool* deferred);
  // Asks for sessions until the run has ended or goes on in later sessions;
  // key: the key that follows the run, owed when the run cannot end here.
  bool RunSteps(const std::shared_ptr<StepwiseReplacement>& run, OwedKey key);
  // RunSteps for a run that begins now: true when it succeeded at once or
  // goes on later.
  bool StartRun(const std::shared_ptr<StepwiseReplacement>& run, OwedKey key);
  // A run given up with no session to end it: its deleted text and the key
  // are owed to the document. True when the key is.
  bool OweDeletedText(StepwiseReplacement& run, OwedKey key);
  // One step inside a session; when more work is left and the run goes on
  // later, the next session is asked for (or the run abandoned).
  void StepInSession(const std::shared_ptr<StepwiseReplacement>& run, TfEditCookie ec, bool continueLater);
  void RecordExpectedEcho(TfEditCookie ec, const StepwiseReplacement& run);
  bool IsExpectedEcho(const CaretContext& c) const;
  bool OwnEditPending() const;

  // Autocorrect on word end, punctuation after a correction, take-back
  // (TextServiceCorrections.cpp).
  void KeyBody(TfEditCookie ec, const std::shared_ptr<StepwiseReplacement>& run, bool deferred,
               KeyAction action, char16_t mark, int lettersTyped);

  // Learning.
  void Learn(const std::u16string& word, bool typed);
  void ReloadLearnedWords();
  // The whole list, into the table and both engines.
  void InstallLearnedWords(const LearnedWordsList& list);
  // One entry of the table changed: both engines follow in place.
  void ChangeLearnedWord(const std::u16string& word, LearnedWordsTable::Entry entry);
  // Takes in a background reload that has finished.
  void TakeInLearnedWordsReload();

  // Refresh.
  void RefreshAtCaret(ITfContext* context, TfEditCookie ec);
  void SelectionMoved(ITfContext* context, TfEditCookie ec);
  void StandAside();
  void ClearShown() { shown_ = ShownDecision{}; }
  void ShowSuggestion(const RECT& caret, const HighlightSetting& highlight);
  void RequestOverlayRefresh();

  // Strip clicks and the window watch.
  bool AcceptCandidate(int index, wchar_t ch);
  void AcceptShown(int index);
  void HideSuggestionAsync();
  void WatchWindow(HWND window);
  void UnwatchWindow();
  bool WindowRectChanged(HWND window);
  void DocumentClicked(HWND target);
  static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK WindowProcedureHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK RelayProcedure(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  struct WindowWatchState {
    HWND watchedWindow = nullptr;
    bool subclassed = false;
    UniqueHook wndHook;
    DWORD wndHookThread = 0;
    UniqueHook mouseHook;
    DWORD mouseHookThread = 0;
    RectMemory lastRect;
    // Carries refreshes from a hook on another thread to this one.
    HWND relay = nullptr;
  };

  LONG references_ = 1;

  // Activation state.
  ComRef<ITfThreadMgr> threadMgr_;
  TfClientId clientId_ = 0;
  DWORD threadMgrSinkCookie_ = TF_INVALID_COOKIE;
  bool keySinkAdvised_ = false;
  ComRef<ITfContext> context_;
  DWORD textEditSinkCookie_ = TF_INVALID_COOKIE;
  DWORD layoutSinkCookie_ = TF_INVALID_COOKIE;

  // Engines and learned words.
  bool dictionariesLoaded_ = false;
  CorrectionEngine english_;
  CorrectionEngine german_;
  LanguageChooser chooser_;
  RecentWords recentWords_;
  LearnedWordsTable learnedWords_;
  uint32_t learnedGenerationSeen_ = 0xFFFFFFFFu;
  // The reload of a large file under way in the background, if any.
  std::shared_ptr<LearnedWordsReload> learnedReload_;
  // Words learned or unlearned here so far: a reload that began before one
  // read the file without its record.
  uint32_t learnedEdits_ = 0;
  HKL lastKeyboardLayout_ = nullptr;

  // Keys.
  KeyState keys_;
  WinKeyboard keyboard_;
  KeyHandler keyHandler_;

  // Corrections, echoes, watched words and the shown decision.
  std::deque<OwedKeyAt> owedKeys_;
  LastCorrection lastCorrection_;
  bool keyFollows_ = false;
  EchoTracker echoes_;
  WordTracking words_;
  ShownDecision shown_;
  Language lastLanguage_ = Language::English;

  std::unique_ptr<SuggestionView> window_;
  WindowWatchState watch_;
};

}  // namespace tesselin
