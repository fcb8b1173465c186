// Which of the tray window's commands address an entry of the menu's
// tables: the excluded-apps entries and the learned words.
#pragma once

#include <cstddef>

#include "tray/TrayCommandIds.h"

namespace tesselin {

enum class MenuCommandKind {
  Other,  // not a table entry
  App,    // ID_APP_FIRST + entry
  Word,   // ID_WORD_FIRST + entry
};

struct MenuCommand {
  MenuCommandKind kind = MenuCommandKind::Other;
  size_t index = 0;  // the table entry; the caller checks it against its table
};

MenuCommand DecodeMenuCommand(int id);

}  // namespace tesselin
