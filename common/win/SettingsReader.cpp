/*
 * Answers settings questions from the shared language-state block, or from the registry when no
 * block exists. ReadLanguage, ReadShowPopup, ReadHighlight and ReadLearnedGeneration go through
 * ReadLanguageState, which chooses between a fresh ReadBlock and the copy kept in the thread-local
 * sharedRead. That copy lives while a scope or a keystroke is open on the thread, and whichever
 * ends last drops it. Being per thread, the copy needs no lock.
 */
#include "common/win/SettingsReader.h"

#include "common/win/WinHandles.h"

namespace tesselin {
namespace {

// The calling thread's open scopes and keystroke, and the copy they share.
struct SharedRead {
  int depth = 0;
  bool keystroke = false;
  uint64_t keystrokeBegan = 0;
  // Set by the first shared read whatever its outcome, so Missing and Unmapped are kept as firmly
  // as a successful copy.
  bool taken = false;
  BlockRead result = BlockRead::Missing;
  LanguageState state;
};
thread_local SharedRead sharedRead;

BlockRead ReadBlock(LanguageState& state) {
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

// The keystroke's copy goes unless a scope that began within it still uses it.
void EndKeystroke(SharedRead& shared) {
  shared.keystroke = false;
  if (shared.depth == 0) shared.taken = false;
}

// Ends a keystroke whose key-up is overdue.
void EndOverdueKeystroke(SharedRead& shared) {
  // No timer runs: the age is looked at when the thread next reads or opens a scope. At exactly
  // 100 ms the keystroke still holds, at 101 it ends.
  if (shared.keystroke && GetTickCount64() - shared.keystrokeBegan > kKeystrokeReadHoldMs) {
    EndKeystroke(shared);
  }
}

}  // namespace

LanguageStateReadScope::LanguageStateReadScope() {
  // Has to precede the increment: with the depth already 1, EndKeystroke would keep the overdue
  // copy and an outermost scope would serve it.
  EndOverdueKeystroke(sharedRead);
  ++sharedRead.depth;
}

LanguageStateReadScope::~LanguageStateReadScope() {
  if (--sharedRead.depth == 0 && !sharedRead.keystroke) sharedRead.taken = false;
}

void BeginKeystrokeRead() {
  SharedRead& shared = sharedRead;
  EndKeystroke(shared);  // the previous keystroke's copy, if its key-up never came
  shared.keystroke = true;
  shared.keystrokeBegan = GetTickCount64();
}

void EndKeystrokeRead() { EndKeystroke(sharedRead); }

BlockRead ReadLanguageState(LanguageState& state) {
  SharedRead& shared = sharedRead;
  EndOverdueKeystroke(shared);
  if (shared.depth == 0 && !shared.keystroke) return ReadBlock(state);
  if (!shared.taken) {
    shared.result = ReadBlock(shared.state);
    shared.taken = true;
  }
  // After Missing or Unmapped the caller's state stays untouched, so the result must be checked
  // before the fields are used.
  if (shared.result == BlockRead::Read) state = shared.state;
  return shared.result;
}

Language ReadLanguage() {
  LanguageState state;
  switch (ReadLanguageState(state)) {
    case BlockRead::Missing:
      return ReadLanguageSetting();
    case BlockRead::Unmapped:
      return Language::English;
    case BlockRead::Read:
      break;
  }
  return LanguageFromStored(state.language);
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
  // Index and strength are replaced together, never one alone. An unmapped block leaves the
  // registry's pair, where ReadLanguage would answer with a fixed default.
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
