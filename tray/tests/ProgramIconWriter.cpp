// Writes the program's icon file (tray/win/TesselinTray.ico) from the tray
// glyph: a rounded tile with the glyph in white, at the sizes the shell asks
// for, 16 to 256 pixels. Run under Wine to make the file again:
//
//   cmake --build build/windows --target tray_program_icon_writer
//   xvfb-run -a cmake/wine-run.sh build/windows/bin/tray_program_icon_writer.exe tray/win/TesselinTray.ico
//
// Entries up to 128 pixels are 32-bit DIBs (with their AND mask), the
// 256-pixel entry is a PNG, as the shell expects of icon files.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tray/tests/ProgramIconSizes.h"
#include "tray/win/GdiplusSession.h"
#include "tray/win/TrayGlyph.h"

namespace tesselin {
namespace {

using namespace Gdiplus;

constexpr ARGB kTileColor = 0xFF1F5FBF;
constexpr ARGB kGlyphColor = 0xFFFFFFFF;

void AddRoundedSquare(GraphicsPath& path, REAL size, REAL radius) {
  const REAL d = 2 * radius, edge = size - d;
  path.AddArc(0.0f, 0.0f, d, d, 180.0f, 90.0f);
  path.AddArc(edge, 0.0f, d, d, 270.0f, 90.0f);
  path.AddArc(edge, edge, d, d, 0.0f, 90.0f);
  path.AddArc(0.0f, edge, d, d, 90.0f, 90.0f);
  path.CloseFigure();
}

// The tile with the glyph centred on it, straight ARGB.
std::unique_ptr<Bitmap> DrawProgramIcon(int size, const GlyphFont& font) {
  auto tile = std::make_unique<Bitmap>(size, size, PixelFormat32bppARGB);
  if (tile->GetLastStatus() != Ok) return nullptr;
  const int inset = ProgramIconGlyphInset(size);
  std::unique_ptr<Bitmap> glyph = DrawTrayGlyph(size - 2 * inset, kGlyphColor, font);
  if (!glyph) return nullptr;
  Graphics graphics(tile.get());
  graphics.Clear(Color(0, 0, 0, 0));
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
  GraphicsPath path;
  AddRoundedSquare(path, static_cast<REAL>(size), static_cast<REAL>(size) * 0.1875f);
  SolidBrush brush{Color(kTileColor)};
  graphics.FillPath(&brush, &path);
  graphics.DrawImage(glyph.get(), inset, inset, size - 2 * inset, size - 2 * inset);
  return tile;
}

std::vector<uint32_t> PixelsOf(Bitmap& bitmap) {
  const int size = static_cast<int>(bitmap.GetWidth());
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  Rect all(0, 0, size, size);
  BitmapData data{};
  if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return {};
  for (int y = 0; y < size; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * size], static_cast<const uint8_t*>(data.Scan0) + y * data.Stride,
                static_cast<size_t>(size) * 4);
  }
  bitmap.UnlockBits(&data);
  return pixels;
}

template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, then
// the AND mask: set where the pixel is fully transparent.
std::string DibEntry(const std::vector<uint32_t>& pixels, int size) {
  std::string out;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = size;
  header.biHeight = 2 * size;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const int maskStride = (size + 31) / 32 * 4;
  header.biSizeImage = static_cast<DWORD>(size * size * 4 + maskStride * size);
  Put(out, header);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) Put(out, pixels[static_cast<size_t>(y) * size + x]);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(maskStride), '\0');
    for (int x = 0; x < size; ++x) {
      if ((pixels[static_cast<size_t>(y) * size + x] >> 24) == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

std::string PngEntry(Bitmap& bitmap) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
  const CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  std::string out;
  if (bitmap.Save(stream, &pngEncoder, nullptr) == Ok) {
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream, &memory);
    const SIZE_T bytes = GlobalSize(memory);
    if (const void* data = GlobalLock(memory)) {
      out.assign(static_cast<const char*>(data), bytes);
      GlobalUnlock(memory);
    }
  }
  stream->Release();
  return out;
}

int Run(const wchar_t* path) {
  GdiplusSession gdiplus;
  if (!gdiplus.Started()) return 2;
  GlyphFont font;
  std::wprintf(L"glyph font: %ls\n", font.FamilyName().c_str());
  std::vector<std::string> images;
  for (int size : kProgramIconSizes) {
    std::unique_ptr<Bitmap> icon = DrawProgramIcon(size, font);
    if (!icon) return 3;
    images.push_back(size >= 256 ? PngEntry(*icon) : DibEntry(PixelsOf(*icon), size));
    if (images.back().empty()) return 4;
  }
  // ICONDIR, one ICONDIRENTRY per size, then the images in the same order.
  std::string file;
  Put<WORD>(file, 0);
  Put<WORD>(file, 1);
  Put<WORD>(file, static_cast<WORD>(images.size()));
  DWORD offset = static_cast<DWORD>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = kProgramIconSizes[i];
    Put<BYTE>(file, static_cast<BYTE>(size >= 256 ? 0 : size));
    Put<BYTE>(file, static_cast<BYTE>(size >= 256 ? 0 : size));
    Put<BYTE>(file, 0);
    Put<BYTE>(file, 0);
    Put<WORD>(file, 1);
    Put<WORD>(file, 32);
    Put<DWORD>(file, static_cast<DWORD>(images[i].size()));
    Put<DWORD>(file, offset);
    offset += static_cast<DWORD>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  FILE* out = _wfopen(path, L"wb");
  if (!out) return 5;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written ? 0 : 6;
}

}  // namespace
}  // namespace tesselin

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: tray_program_icon_writer PATH.ico\n");
    return 1;
  }
  return tesselin::Run(argv[1]);
}
