// The hot keys of the running tray program and the label that confirms
// them, seen from this process: the shared block, the label window and a
// screenshot of it.
#include <gtest/gtest.h>

#include "tray/OsdGeometry.h"
#include "tray/tests/TrayProcessFixture.h"
#include "tray/win/GdiplusSession.h"
#include "tray/win/Osd.h"

namespace tesselin::testing {
namespace {

HWND FindLabel() {
  HWND label = nullptr;
  // The label belongs to the tray's process; this process has none.
  while ((label = FindWindowExW(nullptr, label, kOsdWindowClass, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(label, &owner);
    if (owner != GetCurrentProcessId()) return label;
  }
  return nullptr;
}

std::wstring LabelText(HWND label) {
  wchar_t text[256] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(label, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000,
                      &ignored);
  return text;
}

bool LabelShows(const wchar_t* text) {
  HWND label = FindLabel();
  return label && IsWindowVisible(label) && LabelText(label) == text;
}

void PressKeys(WORD key) {
  INPUT inputs[6] = {};
  const WORD keys[3] = {VK_CONTROL, VK_SHIFT, key};
  for (int i = 0; i < 3; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[5 - i].type = INPUT_KEYBOARD;
    inputs[5 - i].ki.wVk = keys[i];
    inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(6, inputs, sizeof(INPUT));
}

// Whether this process could register Ctrl+Shift+key (and gives it back).
bool HotKeyIsFree(UINT key) {
  if (!RegisterHotKey(nullptr, 99, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, key)) return false;
  UnregisterHotKey(nullptr, 99);
  return true;
}

// Saves the screen under `rect` as PNG (the label has no compositor here, so
// the screen shows its colours unblended) and returns its pixels.
std::vector<uint32_t> Screenshot(const RECT& rect, const std::wstring& path) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  GdiplusSession gdiplus;
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    HDC target = graphics.GetHDC();
    HDC screen = GetDC(nullptr);
    BitBlt(target, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    graphics.ReleaseHDC(target);
  }
  const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  bitmap.Save(path.c_str(), &png, nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Gdiplus::Color color;
      bitmap.GetPixel(x, y, &color);
      pixels[static_cast<size_t>(y) * width + x] = color.GetValue() & 0xFFFFFF;
    }
  }
  return pixels;
}

TEST_F(TrayProcessTest, PostedHotKeysToggleAndShowTheLabel) {
  StartTray();
  struct Step {
    WPARAM hotKey;
    uint32_t language, enabled;
    const wchar_t* label;
  };
  const Step steps[] = {
      {HOTKEY_TOGGLE_ENABLED, 0, 0, L"Autocorrect off"},
      {HOTKEY_SWITCH_LANGUAGE, 1, 0, L"German (autocorrect is off)"},
      {HOTKEY_TOGGLE_ENABLED, 1, 1, L"Autocorrect on"},
      {HOTKEY_SWITCH_LANGUAGE, 0, 1, L"English"},
      {HOTKEY_SWITCH_LANGUAGE, 1, 1, L"German"},
      // Other ids do nothing.
      {7, 1, 1, L"German"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.hotKey);
    Send(WM_HOTKEY, step.hotKey, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'Q'));
    const LanguageState state = State();
    EXPECT_EQ(state.language, step.language);
    EXPECT_EQ(state.enabled, step.enabled);
    DWORD stored = 9;
    ASSERT_TRUE(ReadDword(L"Enabled", stored));
    EXPECT_EQ(stored, step.enabled);
    EXPECT_TRUE(PumpUntil([&] { return LabelShows(step.label); }, 1000)) << LabelText(FindLabel()).size();
  }
}

TEST_F(TrayProcessTest, LabelPlaceLookAndTimer) {
  StartTray();
  const HWND foreground = GetForegroundWindow();
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  const ULONGLONG shown = GetTickCount64();
  HWND label = FindLabel();
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(IsWindowVisible(label));
  const LONG_PTR extended = GetWindowLongPtrW(label, GWL_EXSTYLE);
  for (LONG_PTR style : std::initializer_list<LONG_PTR>{WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_LAYERED, WS_EX_TRANSPARENT, WS_EX_NOACTIVATE}) {
    EXPECT_EQ(extended & style, style) << std::hex << style;
  }
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(label, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 235);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

  // It takes neither the focus nor the mouse.
  EXPECT_EQ(GetForegroundWindow(), foreground);
  RECT placed;
  ASSERT_TRUE(GetWindowRect(label, &placed));
  EXPECT_NE(WindowFromPoint({(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2}), label);

  // Centred on the work area of the foreground window's monitor, its bottom
  // 96 px above the work area's bottom (96 DPI here).
  RECT rect;
  ASSERT_TRUE(GetWindowRect(label, &rect));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  EXPECT_EQ(rect.bottom, work.bottom - 96);
  EXPECT_NEAR(rect.left - work.left, work.right - rect.right, 1);
  // The label's own font measures the text: its size follows.
  HDC dc = GetDC(nullptr);
  UniqueFont font(CreateFontW(-MulDiv(13, 96, 72), 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                              CLEARTYPE_QUALITY, 0, kOsdFontFace));
  const HGDIOBJ old = SelectObject(dc, font.Get());
  SIZE extent{};
  GetTextExtentPoint32W(dc, L"Autocorrect off", 15, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const OsdPlacement expected =
      PlaceOsd({work.left, work.top, work.right, work.bottom}, extent.cx, extent.cy, 96);
  EXPECT_EQ(rect.left, expected.x);
  EXPECT_EQ(rect.top, expected.y);
  EXPECT_EQ(rect.right - rect.left, expected.width);
  EXPECT_EQ(rect.bottom - rect.top, expected.height);

  // What the user sees: the dark fill, white text, cut corners.
  const std::u16string png = ProgramFolder() + u"..\\tray-png\\label-autocorrect-off.png";
  CreateDirectoryW(WidePtr(ProgramFolder() + u"..\\tray-png"), nullptr);
  const std::vector<uint32_t> pixels = Screenshot(rect, std::wstring(png.begin(), png.end()));
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  EXPECT_EQ(pixels[static_cast<size_t>(height / 2) * width + 3], 0x202020u);
  EXPECT_NE(pixels[0], 0x202020u) << "the corner is outside the rounded region";
  size_t white = 0;
  for (uint32_t pixel : pixels) white += pixel == 0xFFFFFF;
  EXPECT_GT(white, 20u);

  // Hidden again 1.3 s after it was shown.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(label); }, 5000));
  EXPECT_GE(GetTickCount64() - shown, 1200u);
}

TEST_F(TrayProcessTest, ASecondMessageRestartsTheTimer) {
  StartTray();
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  HWND label = FindLabel();
  ASSERT_NE(label, nullptr);
  PumpFor(800);
  ASSERT_TRUE(IsWindowVisible(label));
  Send(WM_HOTKEY, HOTKEY_TOGGLE_ENABLED);
  const ULONGLONG second = GetTickCount64();
  EXPECT_EQ(LabelText(label), L"Autocorrect on");
  // Past the first message's 1.3 s, the label is still there.
  PumpFor(800);
  EXPECT_TRUE(IsWindowVisible(label));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(label); }, 5000));
  EXPECT_GE(GetTickCount64() - second, 1200u);
  // The same window serves every message.
  Send(WM_HOTKEY, HOTKEY_SWITCH_LANGUAGE);
  EXPECT_EQ(FindLabel(), label);
}

TEST_F(TrayProcessTest, PressedHotKeysAndOneTakenByAnotherProgram) {
  // This process holds Ctrl+Shift+Q: the tray cannot have it and runs on.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'Q'));
  StartTray();
  // Ctrl+Shift+W is the tray's once its start-up is through; then pressing
  // it switches the language.
  ASSERT_TRUE(WaitForMessageLoop());
  EXPECT_FALSE(HotKeyIsFree('W'));
  PressKeys('W');
  EXPECT_TRUE(PumpUntil([&] { return State().language == 1; }, 3000));
  EXPECT_TRUE(PumpUntil([] { return LabelShows(L"German"); }, 2000));
  EXPECT_EQ(State().enabled, 1u);
  bool heldKeyArrived = false;
  PressKeys('Q');
  // A thread hot key arrives as a thread message of this thread.
  for (const ULONGLONG end = GetTickCount64() + 3000; !heldKeyArrived && GetTickCount64() < end;) {
    MSG message;
    heldKeyArrived = PeekMessageW(&message, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) && message.wParam == 1;
    if (!heldKeyArrived) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  UnregisterHotKey(nullptr, 1);
  EXPECT_TRUE(heldKeyArrived);
  EXPECT_EQ(State().enabled, 1u);
}

}  // namespace
}  // namespace tesselin::testing
