// Which application a window belongs to, and the applications the user has
// open: the identity the excluded-apps menu, the foreground tracker and the
// stale-application scan share.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tray/AppIdentity.h"

namespace tesselin {

// None for no window, the shell's own windows, menus, the tray program's own
// windows, processes that cannot be queried and application frame hosts.
// Console windows are one application whatever shell runs in them.
std::optional<AppIdentity> IdentifyWindow(HWND window);

// The FileDescription of an executable's first version translation, trailing
// white space removed; empty when there is none.
std::u16string FileDescriptionOf(const std::u16string& path);

// Visible, unowned, titled, uncloaked top-level windows that are no tool
// windows, in Z-order (top first), one entry per window with an identity.
std::vector<OpenApp> EnumerateOpenApps();

// One entry per application key, sorted by display name.
std::vector<AppIdentity> ListOpenApps();

}  // namespace tesselin
