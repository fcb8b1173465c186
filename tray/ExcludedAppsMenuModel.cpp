/*
 * Builds the submenu's items and, in step with them, the table that turns a chosen item back into
 * an application. The foreground application goes in first, then the open ones, then the excluded
 * ones that are not open, all sharing one limit.
 */
#include "tray/ExcludedAppsMenuModel.h"

#include <unordered_set>

#include "tray/MenuTexts.h"

namespace tesselin {

ExcludedAppsMenuModel BuildExcludedAppsMenuModel(const std::optional<AppIdentity>& lastForeground,
                                                 const std::vector<AppIdentity>& excluded,
                                                 const std::vector<AppIdentity>& open) {
  std::unordered_set<std::u16string> excludedKeys;
  for (const AppIdentity& app : excluded) excludedKeys.insert(app.key);

  ExcludedAppsMenuModel model;
  if (lastForeground) {
    // The table's size before the push is the index the new entry gets. The item stays unchecked
    // because its text already tells the state.
    model.foreground = AppMenuItem{
        ForegroundAppItemText(lastForeground->displayName, excludedKeys.contains(lastForeground->key)), false,
        model.entries.size()};
    model.entries.push_back(*lastForeground);
  }
  std::unordered_set<std::u16string> openKeys;
  for (const AppIdentity& app : open) {
    openKeys.insert(app.key);
    if (model.entries.size() >= kMaxAppEntries) continue;
    model.open.push_back({EscapeMenuText(app.displayName), excludedKeys.contains(app.key), model.entries.size()});
    model.entries.push_back(app);
  }
  for (const AppIdentity& app : excluded) {
    // An excluded application that is open already has its checked item in the open list.
    if (openKeys.contains(app.key) || model.entries.size() >= kMaxAppEntries) continue;
    model.excludedNotOpen.push_back({EscapeMenuText(app.displayName), true, model.entries.size()});
    model.entries.push_back(app);
  }
  return model;
}

}  // namespace tesselin
