// How a command identifier of the tray window maps to a command and a
// table index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tray/TrayCommandIds.h"

namespace tesselin {

enum class MenuCommandKind {
  Ignored,
  Fixed,  // one of the ids 1001-1014 and 1099
  Color,  // ID_COLOR_FIRST + row
  App,    // ID_APP_FIRST + entry
  Word,   // ID_WORD_FIRST + entry
};

struct MenuCommand {
  MenuCommandKind kind = MenuCommandKind::Ignored;
  int id = 0;
  size_t index = 0;  // the row or table entry
};

// Sorts an identifier into its kind; the caller checks a table index
// against its table.
MenuCommand DecodeMenuCommand(int id);

}  // namespace tesselin
