// Tray program side of the excluded applications: edits of the registry
// list, publication of the list into the excluded-applications block, and
// the registry change notification that brings other programs' edits in.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ExcludedNames.h"

#include "common/win/SettingsWriter.h"
#include "common/win/WinHandles.h"

namespace tesselin {

class ExcludedAppsPublisher {
 public:
  // `settings` announces each publication and must outlive this object.
  explicit ExcludedAppsPublisher(SettingsWriter& settings) : settings_(settings) {}
  ExcludedAppsPublisher(const ExcludedAppsPublisher&) = delete;
  ExcludedAppsPublisher& operator=(const ExcludedAppsPublisher&) = delete;

  // Rebuilds the block from the list in effect (creating it on first use),
  // then moves excludedGeneration on, block or not.
  void PublishExcludedApps();

  // Arms a one-shot notification of value changes under the subkey that
  // signals `event`; the subkey stays open for the object's life. False when
  // it could not be armed.
  bool WatchExcludedApps(HANDLE event);

  // Adds or removes the registry value of `key`, then publishes. An edit the
  // registry refuses still takes effect for this run; false then.
  bool SetExcluded(std::u16string_view key, std::u16string_view displayName, bool exclude);

  // The registry's list with the edits it refused applied, sorted by
  // display name; and whether `key` is in it.
  std::vector<ExcludedApp> ExcludedAppsInEffect() const;
  bool IsExcludedInEffect(std::u16string_view key) const;

 private:
  SettingsWriter& settings_;
  // Edits the registry refused, by key: the display name when excluded,
  // none when removed.
  std::map<std::u16string, std::optional<std::u16string>> unsaved_;
  UniqueHandle mapping_;
  MappedView view_;
  RegKey notifyKey_;
};

}  // namespace tesselin
