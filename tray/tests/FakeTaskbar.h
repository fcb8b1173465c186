// A stand-in for the taskbar's notification area, for tests under Wine 8.0:
// Wine's shell32 sends every Shell_NotifyIconW call as WM_COPYDATA to the
// newest top-level window of class "Shell_TrayWnd", and the window's answer
// becomes the call's result. Created after Wine's own taskbar, this window
// sees what the tray program sets and can refuse it. The data layout is that
// of Wine 8.0's shell32, not of Windows.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace tesselin::testing {

struct NotifyCall {
  DWORD action = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETVERSION
  UINT id = 0;
  UINT flags = 0;
  UINT callbackMessage = 0;
  std::wstring tip;
  std::wstring info;
  std::wstring infoTitle;
  DWORD infoFlags = 0;
  int iconWidth = 0;
  int iconHeight = 0;
  int iconBits = 0;
  std::vector<uint32_t> pixels;  // BGRA words, top row first, when the call carried a 32-bit icon

  uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * iconWidth + x]; }
};

class FakeTaskbar {
 public:
  FakeTaskbar() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Shell_TrayWnd";
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~FakeTaskbar() {
    if (window_) DestroyWindow(window_);
  }
  FakeTaskbar(const FakeTaskbar&) = delete;
  FakeTaskbar& operator=(const FakeTaskbar&) = delete;

  bool Valid() const { return window_ != nullptr && FindWindowW(L"Shell_TrayWnd", nullptr) == window_; }

  // Whether NIM_ADD succeeds (the other calls always do).
  void AcceptAdd(bool accept) { acceptAdd_ = accept; }

  const std::vector<NotifyCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // The latest call of `action` (and, when not 0, carrying `flag`), or null.
  const NotifyCall* Last(DWORD action, UINT flag = 0) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
      if (it->action == action && (flag == 0 || (it->flags & flag) != 0)) return &*it;
    }
    return nullptr;
  }

 private:
  static std::wstring Text(const BYTE* data, size_t size, size_t offset, size_t capacity) {
    if (offset + capacity * 2 > size) return {};
    std::wstring text(capacity, L'\0');
    std::memcpy(text.data(), data + offset, capacity * 2);
    text.resize(wcsnlen(text.c_str(), capacity));
    return text;
  }
  static DWORD Word(const BYTE* data, size_t size, size_t offset) {
    DWORD value = 0;
    if (offset + 4 <= size) std::memcpy(&value, data + offset, 4);
    return value;
  }

  LRESULT Receive(const COPYDATASTRUCT& copy) {
    const auto* data = static_cast<const BYTE*>(copy.lpData);
    const size_t size = copy.cbData;
    NotifyCall call;
    call.action = static_cast<DWORD>(copy.dwData);
    call.id = Word(data, size, 4);
    call.flags = Word(data, size, 8);
    call.callbackMessage = Word(data, size, 12);
    call.tip = Text(data, size, 16, 128);
    call.info = Text(data, size, 280, 256);
    call.infoTitle = Text(data, size, 796, 64);
    call.infoFlags = Word(data, size, 924);
    call.iconWidth = static_cast<int>(Word(data, size, 944));
    call.iconHeight = static_cast<int>(Word(data, size, 948));
    call.iconBits = static_cast<int>(Word(data, size, 956));
    if (call.iconBits == 32 && call.iconWidth > 0 && call.iconHeight > 0) {
      const size_t maskBytes = static_cast<size_t>((call.iconWidth + 15) / 16 * 2) * call.iconHeight;
      const size_t colorBytes = static_cast<size_t>(call.iconWidth) * call.iconHeight * 4;
      const size_t start = 960 + maskBytes;
      if (start + colorBytes <= size) {
        call.pixels.resize(colorBytes / 4);
        std::memcpy(call.pixels.data(), data + start, colorBytes);
      }
    }
    calls_.push_back(std::move(call));
    return (calls_.back().action == NIM_ADD && !acceptAdd_) ? FALSE : TRUE;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
      if (auto* self = reinterpret_cast<FakeTaskbar*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->Receive(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  bool acceptAdd_ = true;
  std::vector<NotifyCall> calls_;
};

}  // namespace tesselin::testing
