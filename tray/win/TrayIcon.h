// The notification-area icon: its record, the icon now shown, the redraw
// from the current settings, and balloons.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "tray/BalloonAction.h"
#include "tray/TrayTexts.h"
#include "tray/win/GdiResources.h"
#include "tray/win/TrayGlyph.h"

namespace tesselin {

// The icon edge for the taskbar's DPI (the system DPI without a taskbar).
int TrayIconSize();

// "SystemUsesLightTheme" of the user's theme; missing or 0 is a dark taskbar.
bool TaskbarUsesLightTheme();

// Whether a high-contrast theme is on.
bool HighContrastOn();

// The glyph's colour for the theme now in use.
uint32_t TrayGlyphColor(bool enabled);

class TrayIcon {
 public:
  // Fills the record: the window, icon id 1, the callback message, message,
  // icon and tooltip flags. Needs GDI+ started before the first refresh.
  explicit TrayIcon(HWND window);
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // NIM_ADD with the record, then NIM_SETVERSION 4 (the menu then opens on
  // WM_CONTEXTMENU and NIN_KEYSELECT, at the point the shell gives).
  bool Add();
  void Delete();

  // Redraws the picture and rebuilds the tooltip for the settings in
  // effect, then NIM_MODIFY. A failed drawing keeps the old picture.
  void RefreshTrayIcon(bool enabled, bool german);

  // A balloon with the record's icon; every balloon decides what a click on
  // it does. True when the shell took it.
  bool ShowBalloon(const BalloonText& balloon, BalloonAction onClick);

  PendingBalloonAction& Balloon() { return balloon_; }

 private:
  NOTIFYICONDATAW record_{};
  UniqueIcon icon_;
  std::unique_ptr<GlyphFont> font_;  // resolved on the first drawing
  PendingBalloonAction balloon_;
};

// Copies `text` into a fixed field of `capacity` characters, cut so that the
// terminating NUL fits.
void CopyToField(const std::u16string& text, wchar_t* field, size_t capacity);

}  // namespace tesselin
