/*
 * Draws the tray picture into a transparent ARGB bitmap and turns such a bitmap into an icon.
 * GlyphFont settles on a usable font family once, and DrawTrayGlyph takes its geometry from
 * MeasureGlyph, fills frame and bar, then measures the word's real ink on a scratch bitmap so that
 * word and caret can be placed together. IconFromGlyph copies the finished pixels into a GDI
 * bitmap for the icon. GDI+ must be running before a GlyphFont is made and for as long as these
 * objects live.
 */
#include "tray/win/TrayGlyph.h"

#include <cstring>
#include <vector>

#include "tray/GlyphMeasures.h"

namespace tesselin {
namespace {

using namespace Gdiplus;

// GDI+ reports a missing family through the object's status and not by an exception; null lets the
// caller try the next name.
std::unique_ptr<FontFamily> FamilyNamed(const wchar_t* name) {
  auto family = std::make_unique<FontFamily>(name);
  if (family->GetLastStatus() != Ok) return nullptr;
  return family;
}

// The face name GDI picks for a requested family (its substitution).
std::wstring GdiFaceFor(const wchar_t* name) {
  // Only the name of the chosen face is wanted, so the height is of no importance.
  UniqueFont font(CreateFontW(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, name));
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!font.Valid() || !dc.Valid()) return {};
  const HGDIOBJ old = SelectObject(dc.Get(), font.Get());
  wchar_t face[LF_FACESIZE] = {};
  const int length = GetTextFaceW(dc.Get(), LF_FACESIZE, face);
  // A font must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc.Get(), old);
  return length > 0 ? std::wstring(face) : std::wstring();
}

// Adds one closed figure, clockwise from the top left corner. Angles count clockwise from the
// right: with x = y = 0, width 16 and diameter 4, the first arc runs from (0, 2) to (2, 0) and the
// line after it to (14, 0). Without a corner diameter there is no arc to add, so a plain rectangle
// is used.
void AddRoundedRect(GraphicsPath& path, const RoundedRect& r) {
  const REAL d = static_cast<REAL>(CornerDiameter(r));
  const REAL x = static_cast<REAL>(r.x), y = static_cast<REAL>(r.y);
  const REAL w = static_cast<REAL>(r.width), h = static_cast<REAL>(r.height);
  path.StartFigure();
  if (d <= 0) {
    path.AddRectangle(RectF(x, y, w, h));
  } else {
    path.AddArc(x, y, d, d, 180, 90);
    path.AddLine(x + d / 2, y, x + w - d / 2, y);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddLine(x + w, y + d / 2, x + w, y + h - d / 2);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddLine(x + w - d / 2, y + h, x + d / 2, y + h);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.AddLine(x, y + h - d / 2, x, y + d / 2);
  }
  path.CloseFigure();
}

// The scratch bitmap and the final one share these modes, so the measured ink matches the drawn
// ink. With the half-pixel offset, whole coordinates lie on pixel edges: a bar from 2 to 4 fills
// pixels 2 and 3 completely and does not blur over three. Neither text mode is ClearType, whose
// coloured fringes do not suit a transparent background.
void Prepare(Graphics& graphics, bool singleBitText) {
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
  graphics.SetTextRenderingHint(singleBitText ? TextRenderingHintSingleBitPerPixelGridFit
                                              : TextRenderingHintAntiAliasGridFit);
}

// Both DrawString calls pass the length 3, which must follow a change of this word.
const wchar_t kWord[] = L"teh";

// The word's ink columns when drawn at x = 0 in a 2H x H scratch bitmap.
InkColumns MeasureInk(const GlyphMeasures& m, const Font& font, REAL top) {
  // Twice the icon's width leaves room for a word wider than the icon: size 16 gives 32 columns.
  // If the scratch bitmap fails, the full width is reported as ink.
  const int width = 2 * m.size;
  Bitmap scratch(width, m.size, PixelFormat32bppARGB);
  if (scratch.GetLastStatus() != Ok) return {0, width};
  {
    // The inner scope ends the Graphics object, and with it any pending drawing, before the pixels
    // are locked.
    Graphics graphics(&scratch);
    graphics.Clear(Color(0, 0, 0, 0));
    Prepare(graphics, m.singleBitText);
    SolidBrush black(Color(255, 0, 0, 0));
    // A layout rectangle of zero width and height sets no limit, so the word is neither wrapped
    // nor clipped. The typographic format leaves out the padding GDI+ otherwise adds beside the
    // text.
    graphics.DrawString(kWord, 3, &font, RectF(0, top, 0, 0), StringFormat::GenericTypographic(), &black);
  }
  Rect all(0, 0, width, m.size);
  BitmapData data{};
  // Pixels that cannot be read count as ink.
  if (scratch.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return {0, width};
  // The stride comes in bytes and is passed on in pixels: 128 bytes make 32 pixels.
  const InkColumns ink = FindInkColumns(static_cast<const uint32_t*>(data.Scan0), width, m.size, data.Stride / 4);
  scratch.UnlockBits(&data);
  return ink;
}

}  // namespace

// Each later source is asked only while no family has been found; if all fail, family_ stays null.
GlyphFont::GlyphFont() {
  family_ = FamilyNamed(kGlyphFontFamily);
  for (const wchar_t* fallback : kGlyphFallbackFamilies) {
    if (!family_) family_ = FamilyNamed(fallback);
  }
  if (!family_) {
    const std::wstring face = GdiFaceFor(kGlyphFontFamily);
    if (!face.empty()) family_ = FamilyNamed(face.c_str());
  }
  if (!family_) {
    // mingw-w64's GenericSansSerif() can be null; ask the flat API directly.
    GpFontFamily* generic = nullptr;
    if (DllExports::GdipGetGenericFontFamilySansSerif(&generic) == Ok && generic) {
      // Only the name is taken from the generic handle. A separate FontFamily is made from it, so
      // family_ owns its object as in the other cases.
      wchar_t name[LF_FACESIZE] = {};
      DllExports::GdipGetFamilyName(generic, name, LANG_NEUTRAL);
      family_ = FamilyNamed(name);
    }
  }
}

std::wstring GlyphFont::FamilyName() const {
  if (!family_) return {};
  wchar_t name[LF_FACESIZE] = {};
  family_->GetFamilyName(name, LANG_NEUTRAL);
  return name;
}

std::unique_ptr<Bitmap> DrawTrayGlyph(int size, uint32_t argb, const GlyphFont& font) {
  if (size <= 0) return nullptr;
  const GlyphMeasures m = MeasureGlyph(size);
  auto bitmap = std::make_unique<Bitmap>(size, size, PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Ok) return nullptr;
  Graphics graphics(bitmap.get());
  if (graphics.GetLastStatus() != Ok) return nullptr;
  graphics.Clear(Color(0, 0, 0, 0));
  Prepare(graphics, m.singleBitText);
  SolidBrush brush{Color(static_cast<ARGB>(argb))};

  // Both rectangles share one path in alternate mode, so the area inside the inner one is counted
  // twice and stays empty. A single fill thus leaves a frame with a transparent hole.
  GraphicsPath box(FillModeAlternate);
  AddRoundedRect(box, m.outer);
  AddRoundedRect(box, m.inner);
  graphics.FillPath(&brush, &box);

  GraphicsPath bar;
  AddRoundedRect(bar, m.bar);
  graphics.FillPath(&brush, &bar);

  // Without a usable font the ink stays empty at 0 to 0, and the caret is still placed and drawn.
  int inkLeft = 0, inkRight = 0;
  std::unique_ptr<Font> wordFont;
  REAL top = 0;
  if (const FontFamily* family = font.Family()) {
    wordFont = std::make_unique<Font>(family, static_cast<REAL>(m.emSize), FontStyleBold, UnitPixel);
    if (wordFont->GetLastStatus() == Ok) {
      const REAL ascent = family->GetCellAscent(FontStyleBold);
      const REAL emHeight = family->GetEmHeight(FontStyleBold);
      // DrawString wants the top of the character cell, not the baseline. The ascent is in the
      // font's design units and is scaled to pixels: ascent 1920 of 2048 at em size 16 is 15
      // pixels, so baseline 20 gives top 5.
      top = static_cast<REAL>(m.baseline) - (emHeight > 0 ? ascent * static_cast<REAL>(m.emSize) / emHeight : 0);
      const InkColumns ink = MeasureInk(m, *wordFont, top);
      inkLeft = ink.left;
      inkRight = ink.right;
    } else {
      wordFont.reset();
    }
  }
  // The ink was measured with the word at x = 0, and the placement turns it into the final
  // positions of word and caret.
  const GlyphPlacement place = PlaceWordAndCaret(m, inkLeft, inkRight);
  if (wordFont) {
    graphics.DrawString(kWord, 3, wordFont.get(), RectF(static_cast<REAL>(place.wordX), top, 0, 0),
                        StringFormat::GenericTypographic(), &brush);
  }
  graphics.FillRectangle(&brush, place.caretX, place.caretY, place.caretWidth, place.caretHeight);
  return bitmap;
}

UniqueIcon IconFromGlyph(Bitmap& glyph) {
  const int width = static_cast<int>(glyph.GetWidth());
  const int height = static_cast<int>(glyph.GetHeight());
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // top-down
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // These masks describe the same pixel layout as PixelFormat32bppARGB, so the rows can be copied
  // without conversion.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  UniqueBitmap color(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                      nullptr, 0));
  if (!color.Valid() || !bits) return UniqueIcon();
  // Rows of a one-bit bitmap are padded to 16 bits: width 20 takes 4 bytes, width 16 takes 2. The
  // mask is all zero, which leaves transparency to the colour bitmap's alpha.
  const std::vector<uint8_t> zeros(static_cast<size_t>((width + 15) / 16 * 2) * height, 0);
  UniqueBitmap mask(CreateBitmap(width, height, 1, 1, zeros.data()));
  if (!mask.Valid()) return UniqueIcon();

  Rect all(0, 0, width, height);
  BitmapData data{};
  // The glyph is locked after both bitmaps exist, so none of the earlier returns can leave it
  // locked.
  if (glyph.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return UniqueIcon();
  for (int y = 0; y < height; ++y) {
    // Rows are copied singly because the source stride may differ from the target's width * 4
    // bytes.
    std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * width * 4,
                static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                static_cast<size_t>(width) * 4);
  }
  glyph.UnlockBits(&data);
  GdiFlush();

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask.Get();
  info.hbmColor = color.Get();
  // CreateIconIndirect copies both bitmaps, so they can be released when this function returns.
  return UniqueIcon(CreateIconIndirect(&info));
}

}  // namespace tesselin
