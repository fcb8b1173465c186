#include "common/win/SettingsWriter.h"

#include "common/win/LanguageStateBlock.h"
#include "common/win/Settings.h"

namespace tesselin {

void SettingsWriter::EnsureLanguageState() {
  // After a failed creation the handle is still invalid, so the next call tries again. After a
  // failed view it is valid, so this line also stops further attempts.
  if (mapping_.Valid()) return;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(kLanguageStateBytes), kLanguageStateBlockName);
  if (!mapping) return;
  // Must directly follow the creation, since later calls may overwrite the last error. An existing
  // block also yields a valid handle, and only this code tells the two apart.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  mapping_.Reset(mapping);
  view_ = MappedView(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kLanguageStateBytes));
  if (!view_) {
    viewFailed_ = true;
    return;
  }
  if (existed) return;
  const HighlightSetting highlight = ReadHighlightSetting();
  StoreField(kLanguageOffset, StoredLanguage(ReadLanguageSetting()));
  StoreField(kEnabledOffset, ReadEnabledSetting() ? 1 : 0);
  StoreField(kShowPopupOffset, ReadShowPopupSetting() ? 1 : 0);
  StoreField(kHighlightColorOffset, static_cast<uint32_t>(highlight.index));
  StoreField(kHighlightStrongOffset, highlight.strong ? 1 : 0);
  StoreField(kDiagnosticsOffset, ReadDwordSetting(kDiagnosticsValue, 0));
  // Counting starts at 1 because ReadLearnedGeneration answers 0 when it has no readable block.
  StoreField(kExcludedGenerationOffset, 1);
  StoreField(kLearnedGenerationOffset, 1);
}

// The offset is in bytes, hence the char pointer. Needs a mapped view, which StoreField and
// IncrementField check first.
volatile LONG* SettingsWriter::Field(size_t offset) const {
  return reinterpret_cast<volatile LONG*>(static_cast<char*>(view_.Get()) + offset);
}

void SettingsWriter::StoreField(size_t offset, uint32_t value) {
  if (!view_) return;
  // One aligned 32-bit store: readers see the old or the new word.
  InterlockedExchange(Field(offset), static_cast<LONG>(value));
}

void SettingsWriter::IncrementField(size_t offset) {
  if (!view_) return;
  InterlockedIncrement(Field(offset));
}

bool SettingsWriter::SetLanguage(Language language) {
  EnsureLanguageState();
  language_ = language;
  const bool saved = WriteDwordSetting(kLanguageValue, StoredLanguage(language));
  StoreField(kLanguageOffset, StoredLanguage(language));
  return saved;
}

bool SettingsWriter::SetEnabled(bool enabled) {
  EnsureLanguageState();
  enabled_ = enabled;
  const bool saved = WriteDwordSetting(kEnabledValue, enabled ? 1 : 0);
  StoreField(kEnabledOffset, enabled ? 1 : 0);
  return saved;
}

bool SettingsWriter::SetShowPopup(bool show) {
  EnsureLanguageState();
  showPopup_ = show;
  const bool saved = WriteDwordSetting(kShowPopupValue, show ? 1 : 0);
  StoreField(kShowPopupOffset, show ? 1 : 0);
  return saved;
}

bool SettingsWriter::SetHighlight(int index, bool strong) {
  EnsureLanguageState();
  highlight_ = {index, strong};
  const bool indexSaved = WriteDwordSetting(kHighlightColorValue, static_cast<DWORD>(index));
  const bool strongSaved = WriteDwordSetting(kHighlightStrongValue, strong ? 1 : 0);
  StoreField(kHighlightColorOffset, static_cast<uint32_t>(index));
  StoreField(kHighlightStrongOffset, strong ? 1 : 0);
  return indexSaved && strongSaved;
}

void SettingsWriter::SetDiagnosticsField(int value) {
  EnsureLanguageState();
  // A negative value keeps its bits, -1 becoming 0xFFFFFFFF; readers cast back to a signed type.
  StoreField(kDiagnosticsOffset, static_cast<uint32_t>(value));
}

void SettingsWriter::BumpExcludedGeneration() {
  EnsureLanguageState();
  IncrementField(kExcludedGenerationOffset);
}

void SettingsWriter::BumpLearnedGeneration() {
  EnsureLanguageState();
  IncrementField(kLearnedGenerationOffset);
}

// Reading and writing back turns defaults and odd values into stored ones: a missing Enabled
// becomes 1 and so does a 7, while a highlight index of 9 stays 9.
void SettingsWriter::NormaliseSettings() {
  SetLanguage(ReadCurrentLanguage());
  SetEnabled(ReadEnabledSetting());
  SetShowPopup(ReadShowPopupSetting());
  const HighlightSetting highlight = ReadHighlightSetting();
  SetHighlight(highlight.index, highlight.strong);
  SetDiagnosticsField(-1);
}

// Opens the block itself instead of using ReadLanguageState, so a copy shared on this thread
// cannot hide the current language.
Language ReadCurrentLanguage() {
  UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, kLanguageStateBlockName));
  if (!mapping.Valid()) return ReadLanguageSetting();
  MappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kLanguageStateBytes));
  if (!view) return Language::English;
  const auto* state = static_cast<const volatile LanguageState*>(view.Get());
  return LanguageFromStored(state->language);
}

}  // namespace tesselin
