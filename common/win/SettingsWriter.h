// Tray program side of the settings: every setting change goes to the
// registry and, for the mirrored ones, into the language-state block that
// this object creates on first use and keeps for its whole life.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/Language.h"
#include "common/win/WinHandles.h"

namespace tesselin {

class SettingsWriter {
 public:
  SettingsWriter() = default;
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // Creates the block, and fills it from the registry when it is new; an
  // existing block of the name keeps its content. A failed creation is tried
  // again by the next writer; a failed view is not.
  void EnsureLanguageState();

  void SetLanguage(Language language);
  void SetEnabled(bool enabled);
  void SetShowPopup(bool show);
  void SetHighlight(int index, bool strong);
  void SetDiagnosticsField(int value);
  void BumpExcludedGeneration();
  void BumpLearnedGeneration();

  // The start-up settings step: language (kept from an existing block), the
  // switches and the highlight rewritten from the registry, so that missing
  // values are stored from now on; then the diagnostics field set to -1.
  void NormaliseSettings();

  // True once the block exists and is mapped.
  bool HasBlock() const { return static_cast<bool>(view_); }

 private:
  void StoreField(size_t offset, uint32_t value);
  void IncrementField(size_t offset);
  volatile LONG* Field(size_t offset) const;

  UniqueHandle mapping_;
  MappedView view_;
  bool viewFailed_ = false;
};

// The block's language when a block of that name can be opened (English
// when it does not map); otherwise the registry.
Language ReadCurrentLanguage();

}  // namespace tesselin
