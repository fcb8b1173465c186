// The built-in table of applications in which autocorrect is unwelcome by
// default (terminals, code editors, password managers), with display names.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tesselin {

struct KnownApp {
  std::u16string_view key;
  std::u16string_view displayName;
};

// The 23 rows in their fixed order; also the default exclusions.
std::span<const KnownApp> KnownApps();

// Display name of the row whose key equals `key` exactly; empty when none.
std::u16string KnownAppDisplayName(std::u16string_view key);

}  // namespace tesselin
