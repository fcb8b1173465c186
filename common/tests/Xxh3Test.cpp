#include "common/Xxh3.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselin {
namespace {

// The native build writes the dictionary images and the Windows DLL reads
// them: both must compute the library's own XXH3, whatever the compiler.
TEST(Xxh3, GivesTheLibrarysValues) {
  EXPECT_EQ(Xxh3(""), 0x2D06800538D394C2ull);
  EXPECT_EQ(Xxh3("abc"), 0x78AF5F94892F3950ull);
}

TEST(Xxh3, TheKeyedHashIsStableInAProcessAndNotThePlainOne) {
  const std::u16string word = u"colliding";
  EXPECT_EQ(KeyedWordHash{}(word), KeyedWordHash{}(std::u16string(word)));
  EXPECT_NE(ProcessKeyedHash(word.data(), word.size() * 2),
            Xxh3(std::string_view(reinterpret_cast<const char*>(word.data()), word.size() * 2)));
}

}  // namespace
}  // namespace tesselin
