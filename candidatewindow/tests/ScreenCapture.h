// Test support: a copy of part of the screen, read pixel by pixel and saved
// as a PNG file for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tesselin::testing {

class ScreenImage {
 public:
  // Copies the screen rectangle (GetDC of no window); empty on failure.
  static ScreenImage Capture(const RECT& area);

  bool empty() const { return pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // COLORREF (0x00BBGGRR) at a point given in screen coordinates.
  COLORREF At(int screenX, int screenY) const;
  // Uncompressed (stored) PNG, RGB, 8 bits per channel.
  bool SavePng(const std::wstring& path) const;

 private:
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, top row first
};

}  // namespace tesselin::testing
