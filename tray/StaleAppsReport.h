// The stale-applications report written for "--stale-apps <path>": UTF-8
// with a byte-order mark, one line per application: status word, tab, key,
// tab, display name, CR LF.
#pragma once

#include <string>
#include <vector>

namespace tesselin {

struct StaleAppsLine {
  bool older = false;  // "older" when it holds an older text service, else "current"
  std::u16string key;
  std::u16string displayName;
};

std::string FormatStaleAppsReport(const std::vector<StaleAppsLine>& lines);

}  // namespace tesselin
