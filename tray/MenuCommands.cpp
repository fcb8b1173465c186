#include "tray/MenuCommands.h"

namespace tesselin {

MenuCommand DecodeMenuCommand(int id) {
  // WM_COMMAND carries the id in a 16-bit word.
  if (id >= ID_APP_FIRST && id < ID_WORD_FIRST) return {MenuCommandKind::App, static_cast<size_t>(id - ID_APP_FIRST)};
  if (id >= ID_WORD_FIRST && id <= 0xFFFF) return {MenuCommandKind::Word, static_cast<size_t>(id - ID_WORD_FIRST)};
  return {};
}

}  // namespace tesselin
