#include "tray/win/StaleAppScan.h"

#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <array>

#include "common/win/ExcludedApps.h"
#include "common/win/ServiceIds.h"
#include "common/win/WinHandles.h"
#include "tray/win/OpenApps.h"

namespace tesselin {

namespace {

constexpr DWORD kMaxModules = 1024;

uint64_t CreationTimeOf(HANDLE process, bool& ok) {
  FILETIME creation{}, exit{}, kernel{}, user{};
  ok = GetProcessTimes(process, &creation, &exit, &kernel, &user) != FALSE;
  return (uint64_t{creation.dwHighDateTime} << 32) | creation.dwLowDateTime;
}

// The first module named like the DLL, judged by its header in memory.
// `pause` runs before each module's name is read (each read is a trip to
// the other process).
TipHold ExamineModules(HANDLE process, const ModuleStamp& registered, const std::function<void()>& pause) {
  std::array<HMODULE, kMaxModules> modules{};
  DWORD needed = 0;
  if (!K32EnumProcessModulesEx(process, modules.data(), sizeof modules, &needed, LIST_MODULES_64BIT)) {
    return TipHold::None;
  }
  const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), kMaxModules);
  for (DWORD i = 0; i < count; ++i) {
    if (pause) pause();
    wchar_t baseName[260] = {};
    if (K32GetModuleBaseNameW(process, modules[i], baseName, static_cast<DWORD>(std::size(baseName))) == 0) continue;
    if (CompareStringOrdinal(baseName, -1, kTipModuleName, -1, TRUE) != CSTR_EQUAL) continue;
    std::array<uint8_t, kModuleHeaderBytes> header{};
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, modules[i], header.data(), header.size(), &read)) return TipHold::None;
    const std::optional<ModuleStamp> stamp = StampFromHeader(std::span<const uint8_t>(header.data(), read));
    if (!stamp) return TipHold::None;
    return *stamp == registered ? TipHold::Current : TipHold::Other;
  }
  return TipHold::None;
}

}  // namespace

std::wstring TipRegistrationKey() {
  wchar_t clsid[40] = {};
  StringFromGUID2(kTextServiceClsid, clsid, static_cast<int>(std::size(clsid)));
  return std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + clsid + L"\\InprocServer32";
}

std::u16string RegisteredTipPath() {
  wchar_t path[260] = {};
  DWORD bytes = sizeof path;
  // A value too long for the buffer makes the call fail, so it reads as empty and not as a cut
  // path.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, TipRegistrationKey().c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  return FromWide(path);
}

std::optional<ModuleStamp> FileModuleStamp(const std::u16string& path) {
  if (path.empty()) return std::nullopt;
  // Sharing all three kinds of access keeps this short read from blocking a program that replaces
  // or deletes the file.
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::array<uint8_t, kModuleHeaderBytes> header{};
  DWORD read = 0;
  if (!ReadFile(file.Get(), header.data(), static_cast<DWORD>(header.size()), &read, nullptr)) return std::nullopt;
  return StampFromHeader(std::span<const uint8_t>(header.data(), read));
}

std::optional<ModuleStamp> RegisteredTipStamp() { return FileModuleStamp(RegisteredTipPath()); }

TipHold StaleAppScanner::CheckProcess(DWORD processId, const ModuleStamp& registered,
                                      const std::function<void()>& pause) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) return TipHold::None;
  bool timesRead = false;
  const uint64_t creationTime = CreationTimeOf(process.Get(), timesRead);
  // Without a creation time a reused id could not be told apart: no caching.
  if (!timesRead) return TipHold::None;
  const uint64_t now = clock_();
  if (std::optional<TipHold> known = cache_.Lookup(processId, creationTime, registered, now)) return *known;
  const TipHold result = ExamineModules(process.Get(), registered, pause);
  cache_.Store(processId, creationTime, registered, result, now);
  return result;
}

StaleScan StaleAppScanner::Scan(const std::function<void()>& pause) {
  StaleScan scan;
  const std::optional<ModuleStamp> registered = RegisteredTipStamp();
  if (!registered) return scan;
  scan.registeredStamp = true;
  scan.entries = CollectAppsHoldingTip(
      EnumerateOpenApps(), [](std::u16string_view key) { return IsExcluded(key); },
      [&](uint32_t processId) {
        if (pause) pause();
        return CheckProcess(processId, *registered, pause);
      });
  return scan;
}

std::vector<StaleAppEntry> StaleAppScanner::ScanAppsHoldingTip() { return Scan().entries; }

std::vector<AppIdentity> StaleAppScanner::ListStaleApps() { return Scan().OlderApps(); }

}  // namespace tesselin
