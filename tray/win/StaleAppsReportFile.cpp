#include "tray/win/StaleAppsReportFile.h"

#include <windows.h>

#include "common/win/WinHandles.h"
#include "tray/StaleAppsReport.h"
#include "tray/win/StaleAppScan.h"

namespace tesselin {

void WriteStaleAppsReportFile(const std::u16string& path) {
  StaleAppScanner scanner;
  std::vector<StaleAppsLine> lines;
  for (const StaleAppEntry& entry : scanner.ScanAppsHoldingTip()) {
    lines.push_back({entry.older, entry.identity.key, entry.identity.displayName});
  }
  const std::string report = FormatStaleAppsReport(lines);
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  if (!file.Valid()) return;
  DWORD written = 0;
  WriteFile(file.Get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
}

}  // namespace tesselin
