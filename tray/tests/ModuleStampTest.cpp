#include "tray/ModuleStamp.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselin {
namespace {

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 4096-byte image start with its PE header at `p`.
std::vector<uint8_t> Header(uint32_t p = 0x80) {
  std::vector<uint8_t> bytes(kModuleHeaderBytes, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, 0x3C, p);
  if (p + 264 <= bytes.size()) {
    bytes[p] = 'P';
    bytes[p + 1] = 'E';
    bytes[p + 24] = 0x0B;
    bytes[p + 25] = 0x02;
    Put32(bytes, p + 8, 0x63F14E2B);
    Put32(bytes, p + 80, 0x00123000);
    Put32(bytes, p + 88, 0x0001ABCD);
  }
  return bytes;
}

TEST(ModuleStampTest, ReadsTheThreeNumbersOfAPe32PlusHeader) {
  const auto stamp = StampFromHeader(Header());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(*stamp, (ModuleStamp{0x63F14E2B, 0x00123000, 0x0001ABCD}));
  // The header may sit anywhere that leaves it 264 bytes.
  EXPECT_TRUE(StampFromHeader(Header(4096 - 264)));
}

TEST(ModuleStampTest, RejectsEveryMalformedStart) {
  std::vector<uint8_t> pe32 = Header();
  pe32[0x80 + 24] = 0x0B;
  pe32[0x80 + 25] = 0x01;
  std::vector<uint8_t> badSignature = Header();
  badSignature[0x80 + 2] = 'X';
  std::vector<uint8_t> badMz = Header();
  badMz[1] = 'Y';
  const std::vector<uint8_t> full = Header();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"63 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 63)},
      {"no MZ", badMz},
      {"negative offset", Header(0x80000000u)},
      {"offset past the read", Header(4096 - 263)},
      {"header cut by a short read", std::vector<uint8_t>(full.begin(), full.begin() + 0x80 + 263)},
      {"no PE signature", badSignature},
      {"PE32, not PE32+", pe32},
  };
  for (const auto& c : cases) EXPECT_FALSE(StampFromHeader(c.bytes)) << c.what;
  // A read that just covers the header is enough.
  EXPECT_TRUE(StampFromHeader(std::vector<uint8_t>(full.begin(), full.begin() + 0x80 + 264)));
}

}  // namespace
}  // namespace tesselin
