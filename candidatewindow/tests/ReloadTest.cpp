// The window class outlives every copy of the DLL that registered it: a copy
// loaded after the first was freed, at another address, must still get a
// working strip.
#include <gtest/gtest.h>

#include <string>

#include "candidatewindow/CandidateWindow.h"
#include "common/win/ModuleExport.h"

namespace tesselin {
namespace {

using CreateFn = void* (*)(void (*)(int));
using ShowFn = HWND (*)(void*, int, int);
using DestroyFn = void (*)(void*);

int lastClick = -1;
void OnClick(int cell) { lastClick = cell; }

std::wstring ReloadDllPath() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"candidatewindow_reload.dll";
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Loads the DLL, shows a strip, checks that it answers and takes a click, and
// frees everything again. Returns the module's address and image size.
void UseStripOnce(HMODULE* base, SIZE_T* size) {
  HMODULE module = LoadLibraryW(ReloadDllPath().c_str());
  ASSERT_NE(module, nullptr);
  auto create = ModuleExport<CreateFn>(module, "StripCreate");
  auto show = ModuleExport<ShowFn>(module, "StripShow");
  auto destroy = ModuleExport<DestroyFn>(module, "StripDestroy");
  ASSERT_TRUE(create && show && destroy);

  void* strip = create(&OnClick);
  HWND window = show(strip, 600, 400);
  ASSERT_NE(window, nullptr);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window));
  const LRESULT middle = SendMessageW(window, CandidateWindow::kCellQueryMessage, 1, 0);
  const int left = LOWORD(middle), right = HIWORD(middle);
  EXPECT_GT(right, left);
  lastClick = -1;
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((left + right) / 2, 5));
  EXPECT_EQ(lastClick, 1);
  destroy(strip);
  Pump();

  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
  *base = module;
  *size = nt->OptionalHeader.SizeOfImage;
  FreeLibrary(module);
}

TEST(CandidateWindowReload, StripStillWorksAfterTheLibraryIsFreedAndLoadedElsewhere) {
  HMODULE firstBase = nullptr;
  SIZE_T firstSize = 0;
  UseStripOnce(&firstBase, &firstSize);
  ASSERT_FALSE(HasFatalFailure());
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), CandidateWindow::kClassName, &info))
      << "the class stays registered under the executable";

  // Keep the first copy's address range taken, so that the second copy must
  // load elsewhere: a class still pointing into the first copy would now
  // point at memory that is not there.
  void* blocker = VirtualAlloc(firstBase, firstSize, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_EQ(blocker, static_cast<void*>(firstBase));

  HMODULE secondBase = nullptr;
  SIZE_T secondSize = 0;
  UseStripOnce(&secondBase, &secondSize);
  EXPECT_NE(secondBase, firstBase);
  VirtualFree(blocker, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace tesselin
