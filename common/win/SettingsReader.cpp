#include "common/win/SettingsReader.h"

#include "common/win/WinHandles.h"

namespace tesselin {

BlockRead ReadLanguageState(LanguageState& state) {
  UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, kLanguageStateBlockName));
  if (!mapping.Valid()) return BlockRead::Missing;
  MappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kLanguageStateBytes));
  if (!view) return BlockRead::Unmapped;
  // Field by field as whole 32-bit words; the writer may be storing meanwhile.
  const auto* block = static_cast<const volatile LanguageState*>(view.Get());
  state.language = block->language;
  state.enabled = block->enabled;
  state.showPopup = block->showPopup;
  state.excludedGeneration = block->excludedGeneration;
  state.highlightColor = block->highlightColor;
  state.highlightStrong = block->highlightStrong;
  state.learnedGeneration = block->learnedGeneration;
  state.diagnostics = block->diagnostics;
  return BlockRead::Read;
}

int ReadLanguage() {
  LanguageState state;
  switch (ReadLanguageState(state)) {
    case BlockRead::Missing:
      return ReadLanguageSetting();
    case BlockRead::Unmapped:
      return kEnglishLanguage;
    case BlockRead::Read:
      break;
  }
  return state.language == 1 ? kGermanLanguage : kEnglishLanguage;
}

bool ReadShowPopup() {
  LanguageState state;
  switch (ReadLanguageState(state)) {
    case BlockRead::Missing:
      return ReadShowPopupSetting();
    case BlockRead::Unmapped:
      return true;
    case BlockRead::Read:
      break;
  }
  return state.showPopup != 0;
}

HighlightSetting ReadHighlight() {
  HighlightSetting highlight = ReadHighlightSetting();
  LanguageState state;
  if (ReadLanguageState(state) == BlockRead::Read) {
    highlight = {static_cast<int>(state.highlightColor), state.highlightStrong != 0};
  }
  return highlight;
}

uint32_t ReadLearnedGeneration() {
  LanguageState state;
  return ReadLanguageState(state) == BlockRead::Read ? state.learnedGeneration : 0;
}

}  // namespace tesselin
