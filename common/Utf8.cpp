/*
 * Converts between UTF-8 and UTF-16 in one forward pass per call and reports no errors: malformed
 * bytes are left out of the result. The decoder takes the payload bits of a lead byte, shifts in
 * six more per continuation byte, and steps over the whole sequence only once it has proved
 * complete. The encoder tests for a surrogate pair before anything else, because each half alone
 * would fit its three-byte branch.
 */
#include "common/Utf8.h"

#include <cstdint>

namespace tesselin {

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char16_t>(lead));
      ++i;
      continue;
    }
    int extra;
    uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      ++i;  // stray continuation byte or 0xF8..0xFF
      continue;
    }
    // The last byte needed is at i + extra. A three-byte lead at 0 passes with n = 3 (0 + 2 < 3)
    // and fails with n = 2.
    if (i + extra >= n) {
      ++i;  // runs past the end: drop the lead byte only
      continue;
    }
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<uint8_t>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      value = (value << 6) | (cont & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    if (value > 0xFFFF) {
      // For U+1F600, 0xF600 >> 10 is 0x3D, giving 0xD83D, and the low ten bits 0x200 give 0xDE00.
      out.push_back(static_cast<char16_t>((0xD800 + ((value - 0x10000) >> 10)) & 0xFFFF));
      out.push_back(static_cast<char16_t>((0xDC00 + (value & 0x3FF)) & 0xFFFF));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
    i += extra + 1;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const uint32_t value = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      out.push_back(static_cast<char>(0xF0 | (value >> 18)));
      out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
      // Skips the low half, already encoded with its partner.
      ++i;
    } else if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace tesselin
