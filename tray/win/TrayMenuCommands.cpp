// The tray window's command table: what each menu command writes and what
// the user sees afterwards.
#include "common/win/Diagnostics.h"
#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/Settings.h"
#include "common/win/StartWithWindows.h"
#include "common/win/WinHandles.h"
#include "tray/LearnedWordsMenu.h"
#include "tray/MenuCommands.h"
#include "tray/MenuTexts.h"
#include "tray/win/TrayMenu.h"

namespace tesselin {

namespace {

constexpr UINT kQuestionBox = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND;

bool AskYesNo(HWND owner, const std::u16string& question) {
  return MessageBoxW(owner, WidePtr(question), L"Kandrel", kQuestionBox) == IDYES;
}

}  // namespace

bool TrayMenu::OnCommand(int id) {
  const MenuCommand command = DecodeMenuCommand(id);
  switch (command.kind) {
    case MenuCommandKind::Ignored:
      return false;
    case MenuCommandKind::Color:
      settings_.SetHighlight(static_cast<int>(command.index), ReadHighlightSetting().strong);
      return true;
    case MenuCommandKind::App:
      ToggleApp(command.index);
      return true;
    case MenuCommandKind::Word:
      ForgetWord(command.index);
      return true;
    case MenuCommandKind::Fixed:
      break;
  }
  switch (id) {
    case ID_LANGUAGE_ENGLISH:
    case ID_LANGUAGE_GERMAN:
      settings_.SetLanguage(id == ID_LANGUAGE_GERMAN ? kGermanLanguage : kEnglishLanguage);
      host_.RefreshTrayIcon();
      break;
    case ID_START_WITH_WINDOWS:
      SetStartWithWindows(!IsStartWithWindows());
      break;
    case ID_EXIT:
      DestroyWindow(host_.MainWindow());
      break;
    case ID_ENABLED:
      settings_.SetEnabled(!ReadEnabledSetting());
      host_.RefreshTrayIcon();
      break;
    case ID_SHOW_POPUP:
      settings_.SetShowPopup(!ReadShowPopupSetting());
      break;
    case ID_FORGET_ALL:
      ForgetAllWords();
      break;
    case ID_INSTALL_UPDATE:
      host_.StartUpdateInstall();
      break;
    case ID_CHECK_FOR_UPDATES:
      WriteSwitchSetting(kCheckForUpdatesValue, !ReadCheckForUpdatesSetting());
      break;
    case ID_DIAGNOSTICS:
      SetDiagnostics(settings_, !ReadDiagnosticsSetting());
      break;
    case ID_OPEN_DIAGNOSTICS_LOG:
      OpenDiagnosticsFile();
      break;
    case ID_SHOW_DIAGNOSTICS_LOG:
      ShowDiagnosticsFileInFolder();
      break;
    case ID_CLEAR_DIAGNOSTICS_LOG:
      ClearDiagnosticsAfterAsking();
      break;
    case ID_UPDATE_NOW:
      host_.StartUpdateNow();
      break;
    case ID_STRONG_COLORS: {
      const HighlightSetting current = ReadHighlightSetting();
      settings_.SetHighlight(current.index, !current.strong);
      break;
    }
  }
  return true;
}

void TrayMenu::ForgetWord(size_t index) {
  if (index >= wordTable_.size()) return;
  const std::u16string word = wordTable_[index];
  if (ForgetLearnedWords({word})) host_.ShowOnScreenDisplay(u"Forgotten: " + word);
}

void TrayMenu::ForgetAllWords() {
  const size_t listed = LearnedWordsForMenu(ParseLearnedWords(ReadLearnedWordsFile())).size();
  if (!AskYesNo(host_.MainWindow(), ForgetAllQuestion(listed))) return;
  if (ForgetAllLearnedWords()) host_.ShowOnScreenDisplay(u"Learned words forgotten");
}

void TrayMenu::ToggleApp(size_t index) {
  if (index >= appTable_.size()) return;
  const AppIdentity app = appTable_[index];
  const bool wasExcluded = IsExcluded(app.key);
  publisher_.SetExcluded(app.key, app.displayName, !wasExcluded);
  host_.ShowOnScreenDisplay(ExclusionToggledNotice(app.displayName, wasExcluded));
}

void TrayMenu::ClearDiagnosticsAfterAsking() {
  if (AskYesNo(host_.MainWindow(), u"Empty the diagnostics file?")) ClearDiagnosticsFile();
}

}  // namespace tesselin
