// The tray program's command line: a normal start, or the stale-applications
// report written to a path.
#pragma once

#include <string>
#include <vector>

namespace tesselin {

inline constexpr char16_t kStaleAppsOption[] = u"--stale-apps";

struct TrayCommandLine {
  bool writeStaleAppsReport = false;
  std::u16string reportPath;
};

// `arguments` are those after the program name. The report is asked for only
// by the exact, case-sensitive option followed by a path; anything else is a
// normal start.
TrayCommandLine ParseTrayCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace tesselin
