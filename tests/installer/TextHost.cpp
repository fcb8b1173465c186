// An application in which the user types, as the installer tests need one:
// it loads the text service that is registered now (the path in its COM
// server key, as the framework finds it) through the fake framework host,
// types "teh " into its document, writes what it saw to a report file and
// keeps the DLL loaded, with its visible document window, until the named
// event "Local\TesselinTestTextHostQuit" is set (or two minutes pass).
//
//   texthost.exe <report path>
//
// Report (UTF-8): "module <path of the loaded DLL>\n" "text <document text>\n",
// or "error <reason>\n" when the text service could not be loaded.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/Utf8.h"
#include "common/win/ServiceIds.h"
#include "tests/installer/InstallerSupport.h"
#include "tests/tsfhost/FakeHost.h"

namespace {

std::string Utf8(const std::wstring& text) {
  return tesselin::EncodeUtf8(std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

void WriteReport(const wchar_t* path, const std::string& report) {
  // Written whole under a temporary name and moved into place, so that a
  // reader never sees half a report.
  const std::wstring temporary = std::wstring(path) + L".new";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, L"Local\\TesselinTestTextHostQuit");

  tesselin::tsfhost::FakeHost host;
  const std::wstring path = tesselin::installertest::RegisteredServerPath();
  if (path.empty()) {
    WriteReport(argv[1], "error no registered text service\n");
    return 1;
  }
  if (FAILED(host.LoadTextService(path, tesselin::kTextServiceClsid))) {
    WriteReport(argv[1], "error " + host.loadError() + "\n");
    return 1;
  }
  host.keyboard().Type(u"teh ");
  wchar_t loaded[MAX_PATH] = {};
  GetModuleFileNameW(host.textService()->module(), loaded, MAX_PATH);
  WriteReport(argv[1], "module " + Utf8(loaded) + "\ntext " + tesselin::EncodeUtf8(host.context()->text()) + "\n");

  const ULONGLONG end = GetTickCount64() + 120000;
  while (GetTickCount64() < end) {
    const DWORD wait = MsgWaitForMultipleObjects(1, &quit, FALSE, 200, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) break;
    tesselin::tsfhost::FakeHost::PumpMessages();
  }
  CloseHandle(quit);
  return 0;
}
