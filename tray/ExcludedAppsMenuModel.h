// The items of the "Excluded apps" submenu and the table that maps their
// commands back to applications.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tray/AppIdentity.h"

namespace tesselin {

// The table never grows beyond this; later applications are not listed.
inline constexpr size_t kMaxAppEntries = 500;

struct AppMenuItem {
  std::u16string text;  // escaped
  bool checked = false;
  size_t entry = 0;     // index into the entry table
};

struct ExcludedAppsMenuModel {
  std::optional<AppMenuItem> foreground;  // "Exclude: ..." or "Include again: ..."
  std::vector<AppMenuItem> open;          // "Open apps (checked = excluded)"
  std::vector<AppMenuItem> excludedNotOpen;
  std::vector<AppIdentity> entries;       // entry i is command ID_APP_FIRST + i
};

// `excluded` and `open` as ListExcludedApps and ListOpenApps give them.
ExcludedAppsMenuModel BuildExcludedAppsMenuModel(const std::optional<AppIdentity>& lastForeground,
                                                 const std::vector<AppIdentity>& excluded,
                                                 const std::vector<AppIdentity>& open);

}  // namespace tesselin
