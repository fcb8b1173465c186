/*
 * Prepares application names for display: it cuts the file ending from a key, reduces open apps to
 * one identity for each key, and joins names into a phrase.
 */
#include "tray/AppIdentity.h"

#include <algorithm>
#include <unordered_set>

#include "tray/MenuTexts.h"

namespace tesselin {

std::u16string DisplayNameFromKey(std::u16string_view key) {
  constexpr std::u16string_view kExe = u".exe";
  // A key that is just ".exe" stays whole, so the cut cannot leave an empty name.
  if (key.size() >= kExe.size() + 1 && key.ends_with(kExe)) key.remove_suffix(kExe.size());
  return std::u16string(key);
}

std::vector<AppIdentity> DistinctAppsByDisplayName(const std::vector<OpenApp>& apps) {
  std::vector<AppIdentity> distinct;
  std::unordered_set<std::u16string> seen;
  for (const OpenApp& app : apps) {
    if (seen.insert(app.identity.key).second) distinct.push_back(app.identity);
  }
  SortByDisplayName(distinct);
  return distinct;
}

std::u16string JoinAppNames(const std::vector<AppIdentity>& apps) {
  const size_t count = apps.size();
  // Four names are all shown, as "A, B, C and D"; six become "A, B, C and 3 more". At least two
  // are left over, so "1 more" cannot occur.
  const size_t shown = count < 5 ? count : 3;
  std::u16string joined;
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) joined += (i + 1 == shown && shown == count) ? u" and " : u", ";
    joined += apps[i].displayName;
  }
  if (shown < count) joined += u" and " + DecimalText(count - shown) + u" more";
  return joined;
}

}  // namespace tesselin
