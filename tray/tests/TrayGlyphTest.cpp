// The drawn icon at the usual sizes, themes and states: saved as PNG files
// under the build tree (tray-png/) and checked at the pixels its measures fix.
#include "tray/win/TrayGlyph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/tests/StoreTestSupport.h"
#include "tray/GlyphMeasures.h"
#include "tray/win/GdiplusSession.h"

namespace tesselin::testing {
namespace {

using namespace Gdiplus;

std::wstring PngFolder() {
  std::u16string folder = ProgramFolder() + u"..\\tray-png\\";
  CreateDirectoryW(WidePtr(folder), nullptr);
  return std::wstring(folder.begin(), folder.end());
}

bool SavePng(Bitmap& bitmap, const std::wstring& path) {
  // The PNG encoder of GDI+.
  const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  return bitmap.Save(path.c_str(), &png, nullptr) == Ok;
}

// Straight ARGB pixels of a bitmap, top row first.
std::vector<uint32_t> Pixels(Bitmap& bitmap) {
  const int width = static_cast<int>(bitmap.GetWidth()), height = static_cast<int>(bitmap.GetHeight());
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  Rect all(0, 0, width, height);
  BitmapData data{};
  if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return {};
  for (int y = 0; y < height; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * width], static_cast<const BYTE*>(data.Scan0) + y * data.Stride,
                static_cast<size_t>(width) * 4);
  }
  bitmap.UnlockBits(&data);
  return pixels;
}

class TrayGlyphTest : public ::testing::Test {
 protected:
  GdiplusSession gdiplus_;
};

TEST_F(TrayGlyphTest, FontFallsBackWhenTheFamilyIsMissing) {
  ASSERT_TRUE(gdiplus_.Started());
  GlyphFont font;
  ASSERT_NE(font.Family(), nullptr);
  const std::wstring name = font.FamilyName();
  EXPECT_FALSE(name.empty());
  // Either the wanted family exists here, or a substitute was found for it.
  FontFamily wanted(kGlyphFontFamily);
  if (wanted.GetLastStatus() == Ok) {
    EXPECT_EQ(name, kGlyphFontFamily);
  }
  RecordProperty("GlyphFontFamily", std::string(name.begin(), name.end()));
}

TEST_F(TrayGlyphTest, PixelsThatTheMeasuresFix) {
  ASSERT_TRUE(gdiplus_.Started());
  GlyphFont font;
  const std::wstring folder = PngFolder();
  for (int size : {16, 20, 24, 32, 48}) {
    for (bool light : {false, true}) {
      for (bool enabled : {true, false}) {
        const std::wstring name = std::to_wstring(size) + (light ? L"-light" : L"-dark") + (enabled ? L"-on" : L"-off");
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const uint32_t color = GlyphColor(light, enabled);
        auto glyph = DrawTrayGlyph(size, color, font);
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(SavePng(*glyph, folder + L"glyph-" + name + L".png"));
        const std::vector<uint32_t> pixels = Pixels(*glyph);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size) * size);
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size + x]; };
        const GlyphMeasures m = MeasureGlyph(size);
        const int e = m.margin, s = m.stroke, b = m.boxBottom;

        // Frame: the top and bottom strokes at the centre column, the side
        // strokes half-way down, all in the one colour.
        EXPECT_EQ(at(size / 2, e), color);
        EXPECT_EQ(at(size / 2, b - 1), color);
        EXPECT_EQ(at(e, (e + b) / 2), color);
        EXPECT_EQ(at(size - e - 1, (e + b) / 2), color);
        // Outside the frame and in the hole beside the bar: transparent.
        if (e > 0) {
          EXPECT_EQ(at(size / 2, 0) >> 24, 0u);
        }
        const int barLeft = static_cast<int>(m.bar.x);
        const int barMiddle = static_cast<int>(m.bar.y + m.bar.height / 2);
        EXPECT_EQ(at((e + s + barLeft) / 2, barMiddle) >> 24, 0u);
        // The bar's centre.
        EXPECT_EQ(at(size / 2, barMiddle), color);

        // The caret: the rightmost run of colour in its rows, c wide, ending
        // at its bottom; clear in the gap before it and after it.
        const int row = (m.caretTop + m.caretBottom) / 2;
        int caretRight = size - 1;
        while (caretRight > 0 && at(caretRight, row) >> 24 == 0) --caretRight;
        const int caretLeft = caretRight - m.caretWidth + 1;
        for (int x = caretLeft; x <= caretRight; ++x) {
          EXPECT_EQ(at(x, m.caretTop), color) << x;
          EXPECT_EQ(at(x, m.caretBottom - 1), color) << x;
        }
        EXPECT_LE(at(caretLeft - 1, m.caretTop) >> 24, 16u);
        if (m.caretBottom < size) {
          EXPECT_EQ(at(caretLeft, m.caretBottom) >> 24, 0u);
        }
        // Word and caret centred together: as much room left of the ink as
        // right of the caret, give or take the odd pixel.
        int inkLeft = 0;
        for (bool found = false; inkLeft < caretLeft && !found;) {
          for (int y = b; y < size && !found; ++y) found = (at(inkLeft, y) >> 24) > 16;
          if (!found) ++inkLeft;
        }
        EXPECT_LT(inkLeft, caretLeft - m.caretGap) << "the word drew nothing";
        EXPECT_NEAR(inkLeft, size - 1 - caretRight, 1);
        // Nothing but the one colour's alpha levels.
        for (uint32_t pixel : pixels) {
          if (pixel >> 24 != 0) {
            EXPECT_EQ(pixel & 0xFFFFFF, color & 0xFFFFFF);
          }
          EXPECT_LE(pixel >> 24, color >> 24);
        }
      }
    }
  }
}

TEST_F(TrayGlyphTest, IconCarriesTheBitmapAndItsAlpha) {
  ASSERT_TRUE(gdiplus_.Started());
  GlyphFont font;
  for (uint32_t color : {GlyphColor(false, true), GlyphColor(true, false)}) {
    auto glyph = DrawTrayGlyph(24, color, font);
    ASSERT_NE(glyph, nullptr);
    UniqueIcon icon = IconFromGlyph(*glyph);
    ASSERT_TRUE(icon.Valid());
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
    UniqueBitmap colorBits(info.hbmColor), maskBits(info.hbmMask);
    EXPECT_TRUE(info.fIcon);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = 24;
    request.bmiHeader.biHeight = -24;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> read(24 * 24);
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, colorBits.Get(), 0, 24, read.data(), &request, DIB_RGB_COLORS), 24);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(read, Pixels(*glyph));
  }
}

TEST_F(TrayGlyphTest, NoSizeNoPicture) {
  ASSERT_TRUE(gdiplus_.Started());
  GlyphFont font;
  EXPECT_EQ(DrawTrayGlyph(0, GlyphColor(false, true), font), nullptr);
  // One pixel still draws (measures at their floors).
  EXPECT_NE(DrawTrayGlyph(1, GlyphColor(false, true), font), nullptr);
}

}  // namespace
}  // namespace tesselin::testing
