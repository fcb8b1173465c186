#include "tray/win/OpenApps.h"

#include <dwmapi.h>

#include <array>
#include <map>
#include <mutex>

#include "common/AppKey.h"
#include "common/KnownApps.h"
#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

constexpr std::array<const wchar_t*, 12> kShellWindowClasses = {
    L"Shell_TrayWnd",
    L"Shell_SecondaryTrayWnd",
    L"Progman",
    L"WorkerW",
    L"NotifyIconOverflowWindow",
    L"TopLevelWindowForOverflowXamlIsland",
    L"Windows.UI.Core.CoreWindow",
    L"XamlExplorerHostIslandWindow",
    L"MultitaskingViewFrame",
    L"TaskListThumbnailWnd",
    L"ForegroundStaging",
    L"#32768",
};

bool IsShellWindowClass(const wchar_t* className) {
  for (const wchar_t* shellClass : kShellWindowClasses) {
    if (wcscmp(className, shellClass) == 0) return true;
  }
  return false;
}

// Asks only for limited query rights, which are granted for more processes than full query rights.
// On failure, or when the path does not fit the buffer, the result is empty and IdentifyWindow
// reports no identity.
std::u16string ProcessImagePath(DWORD processId) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t path[1024];
  DWORD length = static_cast<DWORD>(std::size(path));
  if (!QueryFullProcessImageNameW(process.Get(), 0, path, &length)) return {};
  return FromWide(path, length);
}

// A cloaked window still passes IsWindowVisible although nothing of it is on screen.
bool IsCloaked(HWND window) {
  DWORD cloaked = 0;
  // A failed query (as under systems without a compositor) counts as not cloaked.
  return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) && cloaked != 0;
}

// Reading a version resource costs a file open and a parse; an
// executable's description does not change while it runs, so both threads
// that identify windows (the UI thread and the scan worker) share one
// answer per path for the process's life. Never destroyed: the worker may
// still be scanning while the process exits.
std::u16string CachedFileDescriptionOf(const std::u16string& path) {
  struct Cache {
    std::mutex mutex;
    std::map<std::u16string, std::u16string> descriptions;
  };
  static Cache* const cache = new Cache;
  {
    std::lock_guard<std::mutex> lock(cache->mutex);
    if (const auto found = cache->descriptions.find(path); found != cache->descriptions.end()) return found->second;
  }
  std::u16string description = FileDescriptionOf(path);
  std::lock_guard<std::mutex> lock(cache->mutex);
  return cache->descriptions.emplace(path, std::move(description)).first->second;
}

BOOL CALLBACK CollectOpenApp(HWND window, LPARAM context) {
  auto& apps = *reinterpret_cast<std::vector<OpenApp>*>(context);
  // Returning TRUE moves on to the next window, so each of these tests skips just one.
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
  if (GetWindowTextLengthW(window) == 0 || IsCloaked(window)) return TRUE;
  if (std::optional<AppIdentity> identity = IdentifyWindow(window)) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Adds one entry per window, so an application with two windows appears twice in the list.
    apps.push_back({std::move(*identity), processId});
  }
  return TRUE;
}

}  // namespace

std::u16string FileDescriptionOf(const std::u16string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(WidePtr(path), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(WidePtr(path), 0, size, info.data())) return {};
  void* translation = nullptr;
  UINT translationBytes = 0;
  // Four bytes hold one pair of language and code page; only the first pair is used.
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &translation, &translationBytes) ||
      translationBytes < 4) {
    return {};
  }
  const WORD* languageAndCodePage = static_cast<const WORD*>(translation);
  wchar_t query[64];
  // The pair 0x0409 and 0x04B0 gives \StringFileInfo\040904b0\FileDescription.
  swprintf(query, std::size(query), L"\\StringFileInfo\\%04x%04x\\FileDescription", languageAndCodePage[0],
           languageAndCodePage[1]);
  void* text = nullptr;
  UINT textLength = 0;
  if (!VerQueryValueW(info.data(), query, &text, &textLength) || text == nullptr || textLength == 0) return {};
  std::u16string description = FromWide(static_cast<const wchar_t*>(text));
  while (!description.empty() && iswspace(static_cast<wint_t>(description.back()))) description.pop_back();
  return description;
}

std::optional<AppIdentity> IdentifyWindow(HWND window) {
  if (window == nullptr) return std::nullopt;
  wchar_t className[256] = {};
  GetClassNameW(window, className, static_cast<int>(std::size(className)));
  if (wcscmp(className, L"ConsoleWindowClass") == 0) {
    return AppIdentity{u"conhost.exe", KnownAppDisplayName(u"conhost.exe")};
  }
  if (IsShellWindowClass(className)) return std::nullopt;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0 || processId == GetCurrentProcessId()) return std::nullopt;
  const std::u16string path = ProcessImagePath(processId);
  if (path.empty()) return std::nullopt;
  AppIdentity identity{AppKeyFromPath(path), {}};
  if (identity.key == u"applicationframehost.exe") return std::nullopt;
  identity.displayName = KnownAppDisplayName(identity.key);
  if (identity.displayName.empty()) identity.displayName = CachedFileDescriptionOf(path);
  if (identity.displayName.empty()) identity.displayName = DisplayNameFromKey(identity.key);
  return identity;
}

std::vector<OpenApp> EnumerateOpenApps() {
  std::vector<OpenApp> apps;
  EnumWindows(CollectOpenApp, reinterpret_cast<LPARAM>(&apps));
  return apps;
}

std::vector<AppIdentity> ListOpenApps() { return DistinctAppsByDisplayName(EnumerateOpenApps()); }

}  // namespace tesselin
