// The diagnostics file in the per-user folder: its switch and the tray
// program's commands for it. Nothing in the system writes lines into it.
#pragma once

#include <string>

#include "common/win/SettingsWriter.h"

namespace tesselin {

inline constexpr wchar_t kDiagnosticsMutexName[] = L"Local\\TesselinDiagnostics";

// <per-user folder>\diagnostics.log; empty without the folder.
std::u16string DiagnosticsPath();

// Creates the folder and an empty file when missing; the path, or empty
// text when either cannot be made.
std::u16string EnsureDiagnosticsFile();

// Stores the switch, makes the file when switching on, and mirrors the
// switch into the language-state block. True when the registry stored it.
bool SetDiagnostics(SettingsWriter& settings, bool on);

// Empties (or creates) the file under the diagnostics mutex; false when the
// mutex was not taken within 200 ms, the path is empty, or it cannot be opened.
bool ClearDiagnosticsFile();

// Notepad with the file; Explorer with the file selected.
void OpenDiagnosticsFile();
void ShowDiagnosticsFileInFolder();

}  // namespace tesselin
