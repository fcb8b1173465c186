// Tray program side of the settings: every setting change goes to the
// registry and, for the mirrored ones, into the language-state block that
// this object creates on first use and keeps for its whole life. The object
// also keeps the values in effect: what it last set, whether or not the
// registry took it, so that a toggle flips what applies now.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/Language.h"
#include "common/win/Settings.h"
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

  // Each takes effect (block and value in effect) whatever the registry
  // does; true when the registry stored it.
  bool SetLanguage(Language language);
  bool SetEnabled(bool enabled);
  bool SetShowPopup(bool show);
  bool SetHighlight(int index, bool strong);
  void SetDiagnosticsField(int value);
  void BumpExcludedGeneration();
  void BumpLearnedGeneration();

  // The start-up settings step: language (kept from an existing block), the
  // switches and the highlight rewritten from the registry, so that missing
  // values are stored from now on; then the diagnostics field set to -1.
  void NormaliseSettings();

  // True once the block exists and is mapped.
  bool HasBlock() const { return static_cast<bool>(view_); }

  // The values in effect: as last set (NormaliseSettings sets each one at
  // start-up); the block, when there is one, holds the same.
  Language CurrentLanguage() const { return language_; }
  bool Enabled() const { return enabled_; }
  bool ShowPopup() const { return showPopup_; }
  HighlightSetting Highlight() const { return highlight_; }

 private:
  void StoreField(size_t offset, uint32_t value);
  void IncrementField(size_t offset);
  volatile LONG* Field(size_t offset) const;

  Language language_ = Language::English;
  bool enabled_ = true;
  bool showPopup_ = true;
  HighlightSetting highlight_;

  UniqueHandle mapping_;
  MappedView view_;
  bool viewFailed_ = false;
};

// The block's language when a block of that name can be opened (English
// when it does not map); otherwise the registry.
Language ReadCurrentLanguage();

}  // namespace tesselin
