// The texts the tray program shows: tooltip, balloons, message box and
// on-screen labels, built from fixed fragments with names and numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tesselin {

inline constexpr char16_t kProductName[] = u"Kandrel";

// Two lines: product, language and "(disabled)"; then the version.
std::u16string TrayTooltip(bool german, bool enabled, std::u16string_view version);

// The balloon icon kinds (the values of NIIF_INFO and NIIF_WARNING).
enum class BalloonKind { Information = 1, Warning = 2 };

struct BalloonText {
  std::u16string title;
  std::u16string text;
  BalloonKind kind = BalloonKind::Information;
  bool operator==(const BalloonText&) const = default;
};

// A plain balloon of the program: titled with the product name.
BalloonText PlainBalloon(std::u16string text, BalloonKind kind);

BalloonText UpdateReadyBalloon(std::u16string_view version);

// Results of a manual check: 0 installing `offeredVersion`, 1 up to date,
// anything else failed.
BalloonText UpdateCheckedBalloon(uintptr_t result, std::u16string_view offeredVersion,
                                 std::u16string_view runningVersion);

inline constexpr char16_t kDownloadFailedText[] = u"The update couldn't be downloaded. It stays on offer in the menu.";

// A second start: where the running program is.
inline constexpr char16_t kAlreadyRunningText[] = u"Kandrel is running. Its icon is in the notification area.";
// The dictionaries beside the registered text service are missing or
// unreadable.
inline constexpr char16_t kDictionariesMissingText[] =
    u"Kandrel can't read its dictionaries, so it can't correct until it is reinstalled.";
// A setting took effect but the registry refused it (shown once a run).
inline constexpr char16_t kSettingNotSavedText[] =
    u"Kandrel couldn't save the setting. It applies now, but it will be back to the old value at the next start.";

// The labels of the two hot keys, for the new state.
std::u16string EnabledLabel(bool nowEnabled);
std::u16string LanguageLabel(bool german, bool enabled);

// The number in decimal digits.
std::u16string DecimalText(size_t value);

}  // namespace tesselin
