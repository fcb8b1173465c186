// Layout of the 32-byte language-state block that the tray program
// publishes and text input processors read: eight aligned 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tesselin {

inline constexpr wchar_t kLanguageStateBlockName[] = L"Local\\TesselinLanguageState";
inline constexpr size_t kLanguageStateBytes = 32;

// Byte offsets of the fields.
inline constexpr size_t kLanguageOffset = 0;
inline constexpr size_t kEnabledOffset = 4;
inline constexpr size_t kShowPopupOffset = 8;
inline constexpr size_t kExcludedGenerationOffset = 12;
inline constexpr size_t kHighlightColorOffset = 16;
inline constexpr size_t kHighlightStrongOffset = 20;
inline constexpr size_t kLearnedGenerationOffset = 24;
inline constexpr size_t kDiagnosticsOffset = 28;

// A copy of the whole block.
struct LanguageState {
  uint32_t language = 0;
  uint32_t enabled = 0;
  uint32_t showPopup = 0;
  uint32_t excludedGeneration = 0;
  uint32_t highlightColor = 0;
  uint32_t highlightStrong = 0;
  uint32_t learnedGeneration = 0;
  uint32_t diagnostics = 0;
};
static_assert(sizeof(LanguageState) == kLanguageStateBytes);
static_assert(offsetof(LanguageState, excludedGeneration) == kExcludedGenerationOffset);
static_assert(offsetof(LanguageState, learnedGeneration) == kLearnedGenerationOffset);
static_assert(offsetof(LanguageState, diagnostics) == kDiagnosticsOffset);

inline constexpr wchar_t kExcludedAppsBlockName[] = L"Local\\TesselinExcludedApps";

}  // namespace tesselin
