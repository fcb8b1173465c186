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

}  // namespace tesselin
