// Start with Windows: the value TesselinTray under the user's Run key.
#pragma once

#include <string>

namespace tesselin {

inline constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"TesselinTray";

// On when the value exists, whatever its type or data.
bool IsStartWithWindows();
// On: the running program's path in double quotes, written afresh; off: the
// value deleted.
void SetStartWithWindows(bool on);

// The Run value's text for a program path: the path in double quotes.
std::u16string RunCommandFor(const std::u16string& programPath);

// The choice made at installation, for every user of the machine: under
// HKEY_LOCAL_MACHINE "Software\Tesselin", `StartWithWindows` (DWORD, 0 or 1)
// and `StartWithWindowsChoice` (text that changes with each new choice). The
// installer runs elevated, perhaps as another user, so it leaves the choice
// there and the tray program applies it to the user who runs it.
inline constexpr wchar_t kInstallChoiceKeyPath[] = L"Software\\Tesselin";
inline constexpr wchar_t kInstallChoiceValue[] = L"StartWithWindows";
inline constexpr wchar_t kInstallChoiceIdValue[] = L"StartWithWindowsChoice";

// Sets the Run value by the installation's choice once per user and choice
// (the choice's text is kept under the user's settings key); the user's own
// changes afterwards stand until an installation makes a new choice.
void ApplyInstalledStartChoice();

}  // namespace tesselin
