/*
 * Copies a rectangle of the screen into memory, answers the colour at a screen position and writes
 * the picture as a PNG. Capture fills in the pixels, origin and size that At and SavePng read;
 * when it fails they stay unset. SavePng needs no compression library: it wraps the rows in
 * uncompressed deflate blocks and computes both checksums here.
 */
#include "candidatewindow/tests/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "candidatewindow/GdiHandles.h"

namespace tesselin::testing {
namespace {

// The inversions at start and end cancel out between calls, so passing an earlier result as crc
// continues it over more data. The table is built once, on first use.
std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data. An empty chunk such
// as IEND thus has length 0 but still a checksum over its four letters.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBigEndian(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

ScreenImage ScreenImage::Capture(const RECT& area) {
  ScreenImage image;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return image;
  ScreenDc screen;
  MemoryDc memory(screen.Get());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows have no padding, so the bits can be copied below as one block.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits || !memory.Get()) return image;
  {
    SelectedObject selected(memory.Get(), bitmap.Get());
    if (!BitBlt(memory.Get(), 0, 0, w, h, screen.Get(), area.left, area.top, SRCCOPY)) return image;
    // GDI may hold drawing back in a batch; it must be finished before the bits are read directly.
    GdiFlush();
  }
  const auto* source = static_cast<const std::uint32_t*>(bits);
  image.pixels_.assign(source, source + static_cast<size_t>(w) * h);
  // The top byte carries no colour, so it is cleared to leave plain 0x00RRGGBB.
  for (auto& p : image.pixels_) p &= 0x00FFFFFF;
  image.left_ = area.left;
  image.top_ = area.top;
  image.width_ = w;
  image.height_ = h;
  return image;
}

COLORREF ScreenImage::At(int screenX, int screenY) const {
  const int x = screenX - left_, y = screenY - top_;
  // Positions are given in screen coordinates: with a left edge of 700, x = 702 is column 2.
  // Outside the picture the answer is CLR_INVALID, which no RGB value equals.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  const std::uint32_t rgb = pixels_[static_cast<size_t>(y) * width_ + x];
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool ScreenImage::SavePng(const std::wstring& path) const {
  if (empty()) return false;
  // Raw scanlines: filter byte 0, then R, G, B.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<size_t>(height_) * (1 + 3 * width_));
  for (int y = 0; y < height_; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
    }
  }
  // zlib stream of stored deflate blocks (at most 65535 bytes each).
  std::vector<std::uint8_t> z = {0x78, 0x01};
  // Each block has a last-block flag, its length with the low byte first, and the complement of
  // that length. 70000 bytes make blocks of 65535 and 4465, the second one flagged.
  for (size_t offset = 0; offset < raw.size() || offset == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - offset);
    const bool last = offset + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + offset, raw.begin() + offset + n);
    offset += n;
    if (last) break;
  }
  // Adler-32 over the raw rows, not over the blocks. The modulus keeps both sums within 16 bits,
  // so they fit into one value.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(z, (b << 16) | a);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width_));
  PutBigEndian(header, static_cast<std::uint32_t>(height_));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});

  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The close comes first in the condition, so the file is closed even after a failed write; a
  // failed close counts too, as buffered data may be written only then.
  return std::fclose(file) == 0 && ok;
}

}  // namespace tesselin::testing
