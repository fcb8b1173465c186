// The installer's pages in the user's Windows language, English or German,
// and in the one /LANG= asks for. Run once in an English session and once
// in a German one (TESSELIN_SESSION_LANGUAGE=de): the installer is started
// with its wizard and its first page read from another process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/installer/InstallerSupport.h"

namespace tesselin::installertest {
namespace {

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

TEST(InstallerLanguageTest, PagesFollowTheWindowsLanguageUnlessLangChoosesOne) {
  const std::wstring setup = PathFromEnvironment("TESSELIN_SETUP");
  ASSERT_TRUE(FileExists(setup));
  const char* session = std::getenv("TESSELIN_SESSION_LANGUAGE");
  const bool germanSession = session && std::string(session) == "de";
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN, germanSession)
      << "the session does not have the Windows language it was started for";

  struct Case {
    const wchar_t* switches;
    bool german;
  };
  for (const Case& c : {Case{L"", germanSession}, Case{L"/LANG=de", true}, Case{L"/LANG=en", false}}) {
    SCOPED_TRACE(std::string(c.switches, c.switches + wcslen(c.switches)));
    UniqueHandle installer = StartProcess(L"\"" + setup + L"\" " + c.switches);
    ASSERT_TRUE(installer.Valid());
    const DWORD id = GetProcessId(installer.Get());
    HWND wizard = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (wizard = WizardOf(id)) != nullptr; }, 60000)) << "no wizard came";
    EXPECT_EQ(TextOf(GetDlgItem(wizard, 1)), c.german ? L"&Weiter >" : L"&Next >");
    EXPECT_EQ(TextOf(GetDlgItem(wizard, 2)), c.german ? L"Abbrechen" : L"Cancel");
    // The welcome page, before anything is installed.
    TerminateProcess(installer.Get(), 1);
    WaitForSingleObject(installer.Get(), 10000);
  }
}

}  // namespace
}  // namespace tesselin::installertest
