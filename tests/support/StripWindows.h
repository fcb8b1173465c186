// Finding this process's suggestion strip from a test, as a user sees it.
#pragma once

#include <windows.h>

#include <string>

#include "candidatewindow/CandidateWindow.h"

namespace tesselin::testsupport {

// This process's visible strip, or none.
inline HWND VisibleStrip() {
  struct Search {
    DWORD process = GetCurrentProcessId();
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = {};
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == s->process && GetClassNameW(window, name, 64) &&
            std::wstring(name) == CandidateWindow::kClassName && IsWindowVisible(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The middle of a cell, in the strip's client coordinates, as the strip
// itself answers for the cell's edges.
inline POINT StripCellCentre(HWND strip, int cell) {
  const LRESULT packed = SendMessageW(strip, CandidateWindow::kCellQueryMessage, cell, 0);
  const int left = static_cast<int>(packed & 0xFFFF);
  const int right = static_cast<int>((packed >> 16) & 0xFFFF);
  RECT client{};
  GetClientRect(strip, &client);
  return POINT{(left + right) / 2, (client.top + client.bottom) / 2};
}

}  // namespace tesselin::testsupport
