/*
 * Composes the tooltip, balloon and label texts from the state passed in, and holds the number
 * formatting that the menu texts share. Balloons with the plain product title go through
 * PlainBalloon, while UpdateReadyBalloon builds its own longer title. Nothing is stored between
 * calls.
 */
#include "tray/TrayTexts.h"

namespace tesselin {

std::u16string TrayTooltip(bool german, bool enabled, std::u16string_view version) {
  std::u16string tip = kProductName;
  tip += u" \u2014 ";
  tip += german ? u"German" : u"English";
  if (!enabled) tip += u" (disabled)";
  tip += u"\nVersion ";
  tip += version;
  return tip;
}

BalloonText PlainBalloon(std::u16string text, BalloonKind kind) { return {kProductName, std::move(text), kind}; }

BalloonText UpdateReadyBalloon(std::u16string_view version) {
  std::u16string text = u"Version ";
  text += version;
  text += u" is ready. Click to install.";
  return {std::u16string(kProductName) + u" update", std::move(text), BalloonKind::Information};
}

// Each version is used in one outcome only: the offered one for result 0, the running one for 1.
// Other results show neither and are the only ones with the warning icon.
BalloonText UpdateCheckedBalloon(uintptr_t result, std::u16string_view offeredVersion,
                                 std::u16string_view runningVersion) {
  if (result == 0) {
    std::u16string text = u"Installing version ";
    text += offeredVersion;
    text += u". ";
    text += kProductName;
    text += u" restarts by itself in a moment.";
    return PlainBalloon(std::move(text), BalloonKind::Information);
  }
  if (result == 1) {
    std::u16string text = kProductName;
    text += u" is up to date (";
    text += runningVersion;
    text += u").";
    return PlainBalloon(std::move(text), BalloonKind::Information);
  }
  return PlainBalloon(u"Couldn't check for updates. Is the PC online?", BalloonKind::Warning);
}

std::u16string EnabledLabel(bool nowEnabled) { return nowEnabled ? u"Autocorrect on" : u"Autocorrect off"; }

std::u16string LanguageLabel(bool german, bool enabled) {
  std::u16string label = german ? u"German" : u"English";
  if (!enabled) label += u" (autocorrect is off)";
  return label;
}

std::u16string DecimalText(size_t value) {
  std::u16string digits;
  // The loop body runs before the test, so 0 gives "0" rather than an empty string. Digits come
  // out lowest first and are put in front: 407 grows as "7", "07", "407".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

}  // namespace tesselin
