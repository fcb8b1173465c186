/*
 * Answers whether the text service may act in a given application. Names come from the shared
 * block while one exists, and from the registry otherwise. ActivityCache keeps the last answer
 * beside the generation it was computed for, so an unchanged generation costs only a read of the
 * language state.
 */
#include "common/win/ActiveHere.h"

#include <windows.h>

#include "common/AppKey.h"
#include "common/ExcludedNames.h"
#include "common/win/ExcludedApps.h"
#include "common/win/SettingsReader.h"
#include "common/win/WinHandles.h"

namespace tesselin {

namespace {

void YieldTimeSlice() { Sleep(0); }

// A complete copy of the names area (zeros without a view), last unit NUL.
// False when there is no block at all.
bool CopyPublishedNames(std::vector<char16_t>& names) {
  UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, kExcludedAppsBlockName));
  if (!mapping.Valid()) return false;
  names.assign(kExcludedNamesUnits, u'\0');
  MappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, kExcludedBlockBytes));
  if (view) {
    const auto* base = static_cast<const char*>(view.Get());
    CopyExcludedNames(reinterpret_cast<const uint32_t*>(base),
                      reinterpret_cast<const char16_t*>(base + sizeof(uint32_t)), names.data(), YieldTimeSlice);
  }
  names.back() = u'\0';
  return true;
}

}  // namespace

bool IsAppExcluded(std::u16string_view key) {
  std::vector<char16_t> names;
  // Only a missing block leads to the registry; a block that cannot be viewed counts as an empty
  // list.
  if (!CopyPublishedNames(names)) return IsExcluded(key);
  return ExcludedNamesContain(names.data(), key);
}

std::vector<std::u16string> PublishedExcludedApps() {
  std::vector<char16_t> names;
  if (!CopyPublishedNames(names)) return {};
  return UnpackExcludedNames(names.data());
}

std::u16string HostAppKey() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A truncated path reports length MAX_PATH, whose last unit is the terminator, hence one less.
  return AppKeyFromPath(FromWide(path, length < MAX_PATH ? length : MAX_PATH - 1));
}

bool ActivityCache::IsActiveHere() {
  LanguageState state;
  if (ReadLanguageState(state) != BlockRead::Read || state.enabled == 0) return false;
  if (generation_.load() != static_cast<int64_t>(state.excludedGeneration)) {
    // The answer is stored before its generation, so a thread that sees the new generation also
    // finds the answer belonging to it.
    excluded_.exchange(IsAppExcluded(appKey_));
    generation_.exchange(static_cast<int64_t>(state.excludedGeneration));
  }
  return !excluded_.load();
}

bool IsActiveHere() {
  // Made on first use, thread-safely, and kept for the life of the process.
  static ActivityCache cache(HostAppKey());
  return cache.IsActiveHere();
}

}  // namespace tesselin
