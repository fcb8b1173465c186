// The stale-application scan: which running applications hold a build of
// the text service's DLL other than the one registered now.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tray/StaleApps.h"

namespace tesselin {

// The DLL's file name as the module lists show it (compared ignoring case).
inline constexpr wchar_t kTipModuleName[] = L"TesselinTIP.dll";

// "SOFTWARE\Classes\CLSID\{class}\InprocServer32" of the text service, under
// HKEY_LOCAL_MACHINE: where the DLL registers its path.
std::wstring TipRegistrationKey();

// The default value of the machine-wide InprocServer32 key of the text
// service's class; empty when missing or longer than 260 characters.
std::u16string RegisteredTipPath();

// The stamp of the first 4096 bytes of a file; none when it cannot be read
// or holds no PE32+ header.
std::optional<ModuleStamp> FileModuleStamp(const std::u16string& path);

// The stamp of the registered DLL's file.
std::optional<ModuleStamp> RegisteredTipStamp();

// What one scan found: whether the registered DLL had a stamp to compare
// with, and the open applications holding a build of it.
struct StaleScan {
  bool registeredStamp = false;
  std::vector<StaleAppEntry> entries;  // first-seen order
  // The applications holding another build, by display name.
  std::vector<AppIdentity> OlderApps() const { return tesselin::OlderApps(entries); }
};

// Not thread-safe: one thread scans with one scanner (its cache is its own).
class StaleAppScanner {
 public:
  // Milliseconds of a steady clock; tests give their own.
  using Clock = std::function<uint64_t()>;
  explicit StaleAppScanner(Clock clock = [] { return GetTickCount64(); }) : clock_(std::move(clock)) {}

  // What one process holds, answered from the cache where it may be.
  // `pause`, when given, runs between the steps that reach into the process.
  TipHold CheckProcess(DWORD processId, const ModuleStamp& registered, const std::function<void()>& pause = nullptr);

  // Every open application holding a build of the DLL, in first-seen order;
  // empty without a registered stamp.
  std::vector<StaleAppEntry> ScanAppsHoldingTip();

  // The applications holding another build, by display name.
  std::vector<AppIdentity> ListStaleApps();

  // The scan with the stamp it was made against; `pause`, when given, runs
  // before each process and each of its modules is examined (the worker
  // waits there while the UI thread builds a menu).
  StaleScan Scan(const std::function<void()>& pause = nullptr);

  const ProcessCheckCache& Cache() const { return cache_; }

 private:
  ProcessCheckCache cache_;
  Clock clock_;
};

}  // namespace tesselin
