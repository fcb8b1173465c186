// The strip as the real text service shows it: a word typed into a document
// of the fake host, the engine's decision in the three cells, the middle cell
// in each highlight row, light and strong. Each picture is saved in the build
// tree; the cell fills are checked in the captured pixels.
#include <gtest/gtest.h>

#include <string>

#include "candidatewindow/CandidateWindow.h"
#include "candidatewindow/tests/ScreenCapture.h"
#include "common/HighlightColors.h"
#include "common/win/Settings.h"
#include "common/win/SettingsWriter.h"
#include "tests/support/StripWindows.h"
#include "textservice/tests/ScenarioSupport.h"

namespace tesselin {
namespace {

using testsupport::VisibleStrip;

std::pair<int, int> Cell(HWND window, int cell) {
  const LRESULT packed = SendMessageW(window, CandidateWindow::kCellQueryMessage, cell, 0);
  return {static_cast<int>(packed & 0xFFFF), static_cast<int>((packed >> 16) & 0xFFFF)};
}

void Settle(tsfhost::FakeHost& host) {
  for (int i = 0; i < 20; ++i) {
    host.Pump();
    Sleep(10);
  }
}

TEST(SuggestionStripOnScreen, RealDecisionInEveryHighlightRow) {
  // The pointer out of the way, so that the strip shows no hovered cell.
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
  scenario::PrepareUserState();
  auto host = scenario::StartHost({tsfhost::LockPolicy::GrantSync, tsfhost::KeyCallPattern::ClaimedOnly});
  ASSERT_TRUE(host);
  SettingsWriter settings;
  settings.EnsureLanguageState();
  const std::wstring folder = L"" TESSELIN_SCREENSHOT_DIR;
  CreateDirectoryW(folder.c_str(), nullptr);

  for (int row = 0; row <= 6; ++row) {
    for (bool strong : {false, true}) {
      SCOPED_TRACE(std::to_string(row) + (strong ? " strong" : " light"));
      settings.SetHighlight(row, strong);
      host->keyboard().Type(u"teh");
      Settle(*host);
      HWND strip = VisibleStrip();
      ASSERT_NE(strip, nullptr) << "no strip after typing teh";
      RECT placed{};
      GetWindowRect(strip, &placed);
      const RECT area{placed.left - 20, placed.top - 20, placed.right + 20, placed.bottom + 40};
      auto image = testing::ScreenImage::Capture(area);
      ASSERT_FALSE(image.empty());
      const std::wstring name = L"/real-strip-row" + std::to_wstring(row) + (strong ? L"-strong.png" : L"-light.png");
      EXPECT_TRUE(image.SavePng(folder + name));

      const HighlightPair pair = ReadHighlightColors(row);
      const COLORREF middle = row == 0 ? 0xFFFFFF : (strong ? pair.strong : pair.light);
      const int y = (placed.top + placed.bottom) / 2;
      EXPECT_EQ(image.At(placed.left + Cell(strip, 0).first + 4, y), CandidateWindow::kBackground);
      EXPECT_EQ(image.At(placed.left + Cell(strip, 1).first + 4, y), middle);
      EXPECT_EQ(image.At(placed.left + Cell(strip, 2).first + 4, y), CandidateWindow::kBackground);
      // A space applies the suggestion and the strip goes away until the next word.
      host->keyboard().Type(u" ");
      Settle(*host);
      EXPECT_EQ(VisibleStrip(), nullptr);
    }
  }
  // The first word starts the document and is capitalised.
  EXPECT_EQ(host->context()->text().substr(0, 8), u"The the ");
}

SIZE_T ImageSize(HMODULE module) {
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

// The window class outlives the first copy of the DLL; the second copy,
// loaded at another address, must still get a working strip.
TEST(SuggestionStripOnScreen, StripWorksAfterTheTextServiceIsUnloadedAndLoadedElsewhere) {
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
  scenario::PrepareUserState();
  const scenario::HostKind kind{tsfhost::LockPolicy::GrantSync, tsfhost::KeyCallPattern::ClaimedOnly};
  HMODULE firstBase = nullptr;
  SIZE_T firstSize = 0;
  {
    auto host = scenario::StartHost(kind);
    ASSERT_TRUE(host);
    host->keyboard().Type(u"teh");
    Settle(*host);
    ASSERT_NE(VisibleStrip(), nullptr);
    firstBase = host->textService()->module();
    firstSize = ImageSize(firstBase);
    host->UnloadTextService();
    EXPECT_EQ(host->sinksLeftBehind(), 0u);
    ASSERT_EQ(host->canUnloadAnswer(), S_OK);
  }
  ASSERT_EQ(GetModuleHandleW(L"TesselinTIP.dll"), nullptr) << "the first copy is still loaded";
  void* blocker = VirtualAlloc(firstBase, firstSize, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_EQ(blocker, static_cast<void*>(firstBase));
  {
    auto host = scenario::StartHost(kind);
    ASSERT_TRUE(host);
    EXPECT_NE(host->textService()->module(), firstBase);
    host->keyboard().Type(u"teh");
    Settle(*host);
    HWND strip = VisibleStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(Cell(strip, 1).second, Cell(strip, 1).first);
    host->keyboard().Type(u" ");
    Settle(*host);
    EXPECT_EQ(VisibleStrip(), nullptr);
    EXPECT_EQ(host->context()->text(), u"The ");
  }
  VirtualFree(blocker, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace tesselin
