#include "tools/pestamp/PeStamp.h"

#include <gtest/gtest.h>

#include <functional>

namespace tesselin {
namespace {

// A 512-byte PE32+ image with no sections: DOS header, "PE\0\0" at 0x40, the
// COFF header (x64, optional header 0xF0 bytes) and the optional header magic.
std::vector<uint8_t> SmallImage() {
  std::vector<uint8_t> image(512, 0);
  image[0] = 'M';
  image[1] = 'Z';
  image[0x3C] = 0x40;
  image[0x40] = 'P';
  image[0x41] = 'E';
  image[0x44] = 0x64;
  image[0x45] = 0x86;
  image[0x54] = 0xF0;
  image[0x58] = 0x0B;
  image[0x59] = 0x02;
  return image;
}

uint32_t Read32(const std::vector<uint8_t>& image, size_t at) {
  return image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) | (static_cast<uint32_t>(image[at + 3]) << 24);
}

TEST(PeStamp, WritesStampAndChecksum) {
  std::vector<uint8_t> image = SmallImage();
  image[0x98] = 0xEE;  // a stale checksum, which the sum leaves out
  std::string error;
  ASSERT_TRUE(StampPeImage(image, 0x6B8A1234u, error)) << error;
  EXPECT_EQ(Read32(image, 0x48), 0x6B8A1234u);
  // The header's words, 0x5A4D + 0x0040 + 0x4550 + 0x8664 + 0x1234 + 0x6B8A +
  // 0x00F0 + 0x020B, folded to 16 bits (0xA6FB), plus the length 512.
  EXPECT_EQ(Read32(image, 0x98), 0xA8FBu);

  // Stamping again gives the same bytes; another time, another checksum.
  std::vector<uint8_t> again = image;
  ASSERT_TRUE(StampPeImage(again, 0x6B8A1234u, error));
  EXPECT_EQ(again, image);
  ASSERT_TRUE(StampPeImage(again, 0x6B8A1235u, error));
  EXPECT_EQ(Read32(again, 0x98), 0xA8FCu);
}

TEST(PeStamp, OddLengthCountsTheLastByteAsALowByte) {
  std::vector<uint8_t> image = SmallImage();
  image.push_back(0x07);
  std::string error;
  ASSERT_TRUE(StampPeImage(image, 0x6B8A1234u, error)) << error;
  EXPECT_EQ(Read32(image, 0x98), 0xA6FBu + 0x07u + 513u);
}

TEST(PeStamp, RefusesWhatIsNotAPeImage) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](std::vector<uint8_t>& i) { i.clear(); }},
      {"no MZ", [](std::vector<uint8_t>& i) { i[0] = 'X'; }},
      {"cut inside the DOS header", [](std::vector<uint8_t>& i) { i.resize(0x3E); }},
      {"PE header beyond the end", [](std::vector<uint8_t>& i) { i[0x3D] = 0x10; }},
      {"no PE signature", [](std::vector<uint8_t>& i) { i[0x41] = 'X'; }},
      {"optional header too short", [](std::vector<uint8_t>& i) { i[0x54] = 0x40; }},
      {"optional header beyond the end", [](std::vector<uint8_t>& i) { i.resize(0x100); }},
      {"unknown optional header", [](std::vector<uint8_t>& i) { i[0x59] = 0x03; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = SmallImage();
    c.spoil(image);
    const std::vector<uint8_t> before = image;
    std::string error;
    EXPECT_FALSE(StampPeImage(image, 1, error)) << c.name;
    EXPECT_NE(error.find("not a PE image"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(image, before) << c.name;
  }
}

}  // namespace
}  // namespace tesselin
