// The highest update version ever offered, kept in the settings key across
// runs so that an older signed manifest is never offered again.
#pragma once

#include <string>

namespace tesselin {

// REG_SZ under HKEY_CURRENT_USER "Software\Tesselin".
inline constexpr wchar_t kHighestOfferedVersionValue[] = L"HighestOfferedVersion";

// The value named valueName, when it holds a version the manifest grammar
// accepts; empty otherwise (nothing offered yet, or not ours to trust).
std::string ReadHighestOffered(const std::wstring& valueName);
// Fire and forget, like every setting write.
void WriteHighestOffered(const std::wstring& valueName, const std::string& version);

}  // namespace tesselin
