// Writes the stale-applications report for "--stale-apps <path>".
#pragma once

#include <string>

namespace tesselin {

// Creates or truncates the file; a file that cannot be opened gets nothing.
void WriteStaleAppsReportFile(const std::u16string& path);

}  // namespace tesselin
