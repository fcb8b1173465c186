/*
 * Keeps one notification record and sends it to the shell to add, change or remove the icon. A
 * refresh takes the size from the taskbar's DPI and the colour from the contrast setting or theme,
 * draws the glyph and stores icon and tooltip in the record. Balloons and the version request use
 * copies, so the record stays fit for a later Add.
 */
#include "tray/win/TrayIcon.h"

#include <algorithm>

#include "common/win/WinHandles.h"
#include "tray/GlyphMeasures.h"
#include "tray/RunningVersion.h"
#include "tray/win/TrayMessages.h"
#include "tray/win/UiThread.h"

namespace tesselin {

int TrayIconSize() {
  if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) {
    // A small icon of 16 pixels at 96 DPI becomes 24 at 144. A DPI of 0 means the call failed and
    // falls through to the system DPI.
    if (const UINT dpi = GetDpiForWindow(taskbar)) return GetSystemMetricsForDpi(SM_CXSMICON, dpi);
  }
  return GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForSystem());
}

bool TaskbarUsesLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return false;
  }
  return value != 0;
}

bool HighContrastOn() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

uint32_t TrayGlyphColor(bool enabled) {
  // High contrast is tested first because its system colours take precedence over the light or
  // dark theme.
  if (HighContrastOn()) return HighContrastGlyphColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  return GlyphColor(TaskbarUsesLightTheme(), enabled);
}

void CopyToField(const std::u16string& text, wchar_t* field, size_t capacity) {
  if (capacity == 0) return;
  // The zero check above keeps capacity - 1 from wrapping. A 200-character text in a 128-character
  // field keeps 127 characters and the NUL.
  const size_t length = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), length, reinterpret_cast<char16_t*>(field));
  field[length] = L'\0';
}

TrayIcon::TrayIcon(HWND window) {
  record_.cbSize = sizeof record_;
  record_.hWnd = window;
  record_.uID = kTrayIconId;
  record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record_.uCallbackMessage = WM_TRAY_NOTIFY;
}

bool TrayIcon::Add() {
  if (!Shell_NotifyIconW(NIM_ADD, &record_)) return false;
  // A copy, because uVersion shares a union with the balloon timeout. The version has to be set
  // again after each NIM_ADD.
  NOTIFYICONDATAW version = record_;
  version.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &version);
  return true;
}

void TrayIcon::Delete() { Shell_NotifyIconW(NIM_DELETE, &record_); }

void TrayIcon::RefreshTrayIcon(bool enabled, bool german) {
  TESSELIN_ASSERT_UI_THREAD();
  const int size = TrayIconSize();

  if (!font_) font_ = std::make_unique<GlyphFont>();
  UniqueIcon fresh;
  if (auto glyph = DrawTrayGlyph(size, TrayGlyphColor(enabled), *font_)) fresh = IconFromGlyph(*glyph);
  // On failure the record keeps the handle that icon_ still owns, so a later Add stays valid.
  if (fresh.Valid()) record_.hIcon = fresh.Get();

  CopyToField(TrayTooltip(german, enabled, kRunningVersion), record_.szTip, std::size(record_.szTip));
  Shell_NotifyIconW(NIM_MODIFY, &record_);
  // The shell has its own copy now; the old icon can go.
  if (fresh.Valid()) icon_ = std::move(fresh);
}

bool TrayIcon::ShowBalloon(const BalloonText& balloon, BalloonAction onClick) {
  NOTIFYICONDATAW copy = record_;
  // NIF_INFO alone leaves the icon, tooltip and callback message as they are.
  copy.uFlags = NIF_INFO;
  CopyToField(balloon.title, copy.szInfoTitle, std::size(copy.szInfoTitle));
  CopyToField(balloon.text, copy.szInfo, std::size(copy.szInfo));
  copy.dwInfoFlags = balloon.kind == BalloonKind::Warning ? NIIF_WARNING : NIIF_INFO;
  balloon_.BalloonShown(onClick);
  return Shell_NotifyIconW(NIM_MODIFY, &copy) != FALSE;
}

}  // namespace tesselin
