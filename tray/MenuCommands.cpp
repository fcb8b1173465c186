#include "tray/MenuCommands.h"

#include "common/HighlightColors.h"

namespace tesselin {

MenuCommand DecodeMenuCommand(int id) {
  if ((id >= ID_LANGUAGE_ENGLISH && id <= ID_UPDATE_NOW) || id == ID_STRONG_COLORS) {
    return {MenuCommandKind::Fixed, id, 0};
  }
  if (id >= ID_COLOR_FIRST && id < ID_COLOR_FIRST + kHighlightRowCount) {
    return {MenuCommandKind::Color, id, static_cast<size_t>(id - ID_COLOR_FIRST)};
  }
  if (id >= ID_APP_FIRST && id < ID_WORD_FIRST) return {MenuCommandKind::App, id, static_cast<size_t>(id - ID_APP_FIRST)};
  if (id >= ID_WORD_FIRST && id <= 0xFFFF) return {MenuCommandKind::Word, id, static_cast<size_t>(id - ID_WORD_FIRST)};
  return {MenuCommandKind::Ignored, id, 0};
}

}  // namespace tesselin
