// A small application for the tray's tests: opens the windows its command
// line asks for and runs until it is ended. Built twice, once with a version
// resource (tray_test_app.exe) and once without (tool.exe).
//
//   --window TITLE        a visible top-level window (repeatable)
//   --hidden TITLE        a hidden one
//   --owned TITLE         a visible window owned by the first window
//   --toolwindow TITLE    a visible tool window
//   --untitled            a visible window without a title
//   --class NAME TITLE    a visible window of that class
//   --load PATH           LoadLibraryW(PATH) there (before later windows open)
//   --load-on-message PATH  LoadLibraryW(PATH) when the first window gets WM_APP
//   --no-activate         later windows are shown without taking the foreground
//                         (under Wine a shown window's activation can land
//                         long after it was made, taking the foreground from
//                         a window the test brought to the front)
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring g_lateLibrary;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP && !g_lateLibrary.empty()) {
    return LoadLibraryW(g_lateLibrary.c_str()) != nullptr ? 1 : 0;
  }
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassNamed(const wchar_t* name) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&windowClass);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  RegisterClassNamed(L"TesselinTestAppWindow");
  HWND first = nullptr;
  int offset = 0;
  bool activate = true;
  auto open = [&](const wchar_t* className, const wchar_t* title, DWORD exStyle, HWND owner, bool visible) {
    HWND window =
        CreateWindowExW(exStyle, className, title, WS_OVERLAPPEDWINDOW | (visible && activate ? WS_VISIBLE : 0),
                        400 + offset, 300 + offset, 240, 120, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (visible && !activate) ShowWindow(window, SW_SHOWNOACTIVATE);
    offset += 30;
    if (first == nullptr) first = window;
  };
  for (int i = 1; i < argc; ++i) {
    const std::wstring option = argv[i];
    const wchar_t* value = i + 1 < argc ? argv[i + 1] : L"";
    if (option == L"--window") open(L"TesselinTestAppWindow", value, 0, nullptr, true), ++i;
    else if (option == L"--hidden") open(L"TesselinTestAppWindow", value, 0, nullptr, false), ++i;
    else if (option == L"--owned") open(L"TesselinTestAppWindow", value, 0, first, true), ++i;
    else if (option == L"--toolwindow") open(L"TesselinTestAppWindow", value, WS_EX_TOOLWINDOW, nullptr, true), ++i;
    else if (option == L"--untitled") open(L"TesselinTestAppWindow", L"", 0, nullptr, true);
    else if (option == L"--class" && i + 2 < argc) {
      RegisterClassNamed(argv[i + 1]);
      open(argv[i + 1], argv[i + 2], 0, nullptr, true);
      i += 2;
    } else if (option == L"--load") {
      if (LoadLibraryW(value) == nullptr) return 3;
      ++i;
    } else if (option == L"--no-activate") {
      activate = false;
    } else if (option == L"--load-on-message") {
      g_lateLibrary = value;
      ++i;
    }
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
