/*
 * Keeps the defaults of a normal start unless the first two arguments match; arguments after the
 * path are ignored.
 */
#include "tray/TrayCommandLine.h"

namespace tesselin {

TrayCommandLine ParseTrayCommandLine(const std::vector<std::u16string>& arguments) {
  TrayCommandLine result;
  if (arguments.size() >= 2 && arguments[0] == kStaleAppsOption) {
    result.writeStaleAppsReport = true;
    result.reportPath = arguments[1];
  }
  return result;
}

}  // namespace tesselin
