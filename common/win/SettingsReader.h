// Text input processor side of the settings. Each read opens the
// language-state block by name, maps it read-only, copies and closes again;
// without a block the registry decides, as it did before the tray program
// ran. No handle is kept between reads, so the block goes with the tray
// program.
#pragma once

#include <cstdint>
#include <optional>

#include "common/win/LanguageStateBlock.h"
#include "common/win/Settings.h"

namespace tesselin {

enum class BlockRead { Missing, Unmapped, Read };

// One read of the language-state block into `state` (only when Read).
BlockRead ReadLanguageState(LanguageState& state);

// One framework call reads the block several times (the activity check, the
// language, the window settings, the learned-words counter). While a scope
// lives on the calling thread, the first read's result, block missing
// included, serves every later read of that thread, so that the call costs
// one open, map, copy and close. Scopes nest; the outermost one ends the
// sharing, and without a scope every read opens the block afresh.
class LanguageStateReadScope {
 public:
  LanguageStateReadScope();
  ~LanguageStateReadScope();
  LanguageStateReadScope(const LanguageStateReadScope&) = delete;
  LanguageStateReadScope& operator=(const LanguageStateReadScope&) = delete;
};

// One keystroke is several framework calls on one thread: the key-down test
// and key-down, the edit sessions and document changes they cause, and the
// key-up. From the key-down test to the first key-up call they all share the
// copy the keystroke's first read took, as the calls of one scope do; a
// keystroke whose key-up never comes stops sharing after
// kKeystrokeReadHoldMs. A new keystroke always reads afresh, so a setting
// changed between two keys applies to the second.
inline constexpr uint64_t kKeystrokeReadHoldMs = 100;
void BeginKeystrokeRead();
void EndKeystrokeRead();

// German when the block says 1; no block: the registry; unmapped: English.
Language ReadLanguage();
// No block: the registry (default on); unmapped: on.
bool ReadShowPopup();
// The registry's values, replaced by the block's when it exists and maps.
HighlightSetting ReadHighlight();
// The block's counter; 0 without a readable block.
uint32_t ReadLearnedGeneration();

}  // namespace tesselin
