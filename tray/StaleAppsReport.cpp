/*
 * Builds the report as one string; without lines it is just the byte-order mark.
 */
#include "tray/StaleAppsReport.h"

#include "common/Utf8.h"

namespace tesselin {

std::string FormatStaleAppsReport(const std::vector<StaleAppsLine>& lines) {
  std::string report = "\xEF\xBB\xBF";
  for (const StaleAppsLine& line : lines) {
    report += line.older ? "older" : "current";
    report += '\t';
    report += EncodeUtf8(line.key);
    report += '\t';
    report += EncodeUtf8(line.displayName);
    // Write the result in binary mode: on Windows, text mode would add a second CR.
    report += "\r\n";
  }
  return report;
}

}  // namespace tesselin
