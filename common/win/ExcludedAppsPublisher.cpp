/*
 * Carries the registry list into shared memory and tells readers about it. An edit goes to the
 * registry first and the block is then rebuilt from there, so the user's edits and those of other
 * programs take the same path. The mapping and view stay open between publications, which keeps
 * the named block available to other processes.
 */
#include "common/win/ExcludedAppsPublisher.h"

#include <string>

#include "common/ExcludedNames.h"
#include "common/win/ExcludedApps.h"
#include "common/win/LanguageStateBlock.h"

namespace tesselin {

void ExcludedAppsPublisher::PublishExcludedApps() {
  if (!mapping_.Valid()) {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(kExcludedBlockBytes), kExcludedAppsBlockName);
    if (mapping) {
      mapping_.Reset(mapping);
      view_ = MappedView(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, kExcludedBlockBytes));
    }
  }
  if (view_) {
    const std::vector<char16_t> names = PackExcludedNames(ListExcludedApps());
    auto* base = static_cast<char*>(view_.Get());
    WriteExcludedNames(reinterpret_cast<uint32_t*>(base), reinterpret_cast<char16_t*>(base + sizeof(uint32_t)),
                       names.data());
  }
  // Comes after the names are written: a reader that sees the new generation and recomputes then
  // finds the new list.
  settings_.BumpExcludedGeneration();
}

bool ExcludedAppsPublisher::WatchExcludedApps(HANDLE event) {
  if (!notifyKey_ &&
      RegOpenKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, KEY_NOTIFY, notifyKey_.Receive()) != ERROR_SUCCESS) {
    // Leaves the key empty, so that a later call tries to open it again.
    notifyKey_.Reset();
    return false;
  }
  // FALSE leaves out deeper subkeys, and TRUE makes the call return at once and signal the event
  // later.
  return RegNotifyChangeKeyValue(notifyKey_.Get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE) == ERROR_SUCCESS;
}

void ExcludedAppsPublisher::SetExcluded(std::u16string_view key, std::u16string_view displayName, bool exclude) {
  const std::u16string name(key);
  if (exclude) {
    const std::u16string data(displayName);
    RegKey subkey;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, subkey.Receive(), nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(subkey.Get(), WidePtr(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
    }
  } else {
    // Removing a value that is not there fails harmlessly, and the list is published all the same.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, WidePtr(name));
  }
  PublishExcludedApps();
}

}  // namespace tesselin
