#include "tray/win/StaleAppsReportFile.h"

#include <windows.h>

#include "common/win/WinHandles.h"
#include "tray/StaleAppsReport.h"

namespace tesselin {

void WriteStaleAppsReportFile(const std::u16string& path) {
  // The scan of running applications plugs in here; until it exists the
  // report is that of a scan that found nothing.
  const std::string report = FormatStaleAppsReport({});
  UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  if (!file.Valid()) return;
  DWORD written = 0;
  WriteFile(file.Get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
}

}  // namespace tesselin
