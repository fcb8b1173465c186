#include "common/win/ExcludedAppsPublisher.h"

#include <string>

#include "common/AppKey.h"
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
    const std::vector<char16_t> names = PackExcludedNames(ExcludedAppsInEffect());
    auto* base = static_cast<char*>(view_.Get());
    WriteExcludedNames(reinterpret_cast<uint32_t*>(base), reinterpret_cast<char16_t*>(base + sizeof(uint32_t)),
                       names.data());
  }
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

bool ExcludedAppsPublisher::SetExcluded(std::u16string_view key, std::u16string_view displayName, bool exclude) {
  const std::u16string name(key);
  bool saved = false;
  if (exclude) {
    const std::u16string data(displayName);
    RegKey subkey;
    saved = RegCreateKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                            nullptr, subkey.Receive(), nullptr) == ERROR_SUCCESS &&
            RegSetValueExW(subkey.Get(), WidePtr(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
  } else {
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, WidePtr(name));
    saved = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  const std::u16string lowered = LowerKeyCase(name);
  if (saved) {
    unsaved_.erase(lowered);
  } else {
    unsaved_[lowered] = exclude ? std::optional<std::u16string>(displayName) : std::nullopt;
  }
  PublishExcludedApps();
  return saved;
}

std::vector<ExcludedApp> ExcludedAppsPublisher::ExcludedAppsInEffect() const {
  std::vector<ExcludedApp> apps = ListExcludedApps();
  if (unsaved_.empty()) return apps;
  std::vector<ExcludedApp> merged;
  for (ExcludedApp& app : apps) {
    if (unsaved_.count(app.key) == 0) merged.push_back(std::move(app));
  }
  for (const auto& [key, displayName] : unsaved_) {
    if (displayName) merged.push_back({key, displayName->empty() ? key : *displayName});
  }
  SortByDisplayName(merged);
  return merged;
}

bool ExcludedAppsPublisher::IsExcludedInEffect(std::u16string_view key) const {
  const auto unsaved = unsaved_.find(LowerKeyCase(key));
  if (unsaved != unsaved_.end()) return unsaved->second.has_value();
  return IsExcluded(key);
}

}  // namespace tesselin
