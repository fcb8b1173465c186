// The commands that act on what the menu listed: forgetting learned words
// and switching an application's exclusion.
#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/WinHandles.h"
#include "tray/LearnedWordsMenu.h"
#include "tray/MenuCommands.h"
#include "tray/MenuTexts.h"
#include "tray/TrayTexts.h"
#include "tray/win/TrayMenu.h"

namespace tesselin {

// Returns true for an application or word id even if its index is beyond the table; the id is then
// handled by doing nothing.
bool TrayMenu::OnCommand(int id) {
  const MenuCommand command = DecodeMenuCommand(id);
  if (command.kind == MenuCommandKind::App) {
    ToggleApp(command.index);
  } else if (command.kind == MenuCommandKind::Word) {
    ForgetWord(command.index);
  } else if (id == ID_FORGET_ALL) {
    ForgetAllWords();
  } else {
    return false;
  }
  return true;
}

void TrayMenu::ForgetWord(size_t index) {
  if (index >= wordTable_.size()) return;
  const std::u16string word = wordTable_[index];
  if (ForgetLearnedWords({word})) host_.ShowOnScreenDisplay(ForgottenWordNotice(word));
}

void TrayMenu::ForgetAllWords() {
  const size_t listed = LearnedWordsForMenu(ParseLearnedWords(ReadLearnedWordsFile())).size();
  if (MessageBoxW(host_.MainWindow(), WidePtr(ForgetAllQuestion(listed)), WidePtr(kProductName),
                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) != IDYES) {
    return;
  }
  if (ForgetAllLearnedWords()) host_.ShowOnScreenDisplay(kLearnedWordsForgotten);
}

void TrayMenu::ToggleApp(size_t index) {
  if (index >= appTable_.size()) return;
  const AppIdentity app = appTable_[index];
  const bool wasExcluded = publisher_.IsExcludedInEffect(app.key);
  host_.SettingSaved(publisher_.SetExcluded(app.key, app.displayName, !wasExcluded));
  host_.ShowOnScreenDisplay(ExclusionToggledNotice(app.displayName, wasExcluded));
}

}  // namespace tesselin
