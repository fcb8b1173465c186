/*
 * Checks two rules about the field and the keyboard: which input scopes count as prose, and how
 * the three letter rows are read from a layout. The layout is a pair of functions, scan code to
 * virtual key and virtual key to character, which a helper builds from three strings.
 */
#include "textservice/FieldRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tesselin {
namespace {

TEST(AreProseScopes, Table) {
  struct Case {
    const char* name;
    std::vector<int32_t> scopes;
    bool prose;
  };
  // No scopes at all counts as prose. One unsuitable scope outweighs a suitable one: 57 passes
  // with 58 but fails with 31.
  const Case cases[] = {
      {"no scopes", {}, true},
      {"text and chat", {57, 58}, true},
      {"default, search, native script, chat without emoji", {0, 50, 52, 55, 68}, true},
      {"text with password", {57, 31}, false},
      {"URL", {1}, false},
      {"e-mail address", {5}, false},
      {"number", {29}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AreProseScopes(c.scopes), c.prose);
  }
}

// A layout given as rows of characters per scan code from 16 on.
LayoutMapping LayoutOf(std::u16string top, std::u16string middle, std::u16string bottom,
                       uint32_t deadScan = 0) {
  LayoutMapping layout;
  // The offset keeps virtual keys distinct from scan codes, so code that mixes them up gets wrong
  // characters. Scan 17 becomes 0x111, and the second function subtracts 0x100 again.
  layout.scanToVirtualKey = [](uint32_t scan) { return scan == 28 ? 0u : scan + 0x100; };
  layout.virtualKeyToChar = [=](uint32_t virtualKey) -> uint32_t {
    const uint32_t scan = virtualKey - 0x100;
    // The top bit marks a dead key, as in MapVirtualKey. The default deadScan of 0 lies outside
    // the rows, so no key is dead.
    if (scan == deadScan) return 0x80000000u | '^';
    auto at = [](const std::u16string& row, uint32_t i) -> uint32_t {
      return i < row.size() ? row[i] : 0;
    };
    if (scan >= 16 && scan <= 27) return at(top, scan - 16);
    if (scan >= 30 && scan <= 40) return at(middle, scan - 30);
    if (scan >= 44 && scan <= 53) return at(bottom, scan - 44);
    return 0;
  };
  return layout;
}

TEST(KeyboardRowsFromLayout, QwertyAndQwertz) {
  // The layout reports capitals, and the rows must come back in lower case, including letters
  // outside ASCII such as the umlauts below.
  const auto qwerty = KeyboardRowsFromLayout(LayoutOf(u"QWERTYUIOP[]", u"ASDFGHJKL;'", u"ZXCVBNM,./"));
  EXPECT_EQ(qwerty[0], u"qwertyuiop[]");
  EXPECT_EQ(qwerty[1], u"asdfghjkl;'");
  EXPECT_EQ(qwerty[2], u"zxcvbnm,./");

  const auto qwertz =
      KeyboardRowsFromLayout(LayoutOf(u"QWERTZUIOP\u00DC+", u"ASDFGHJKL\u00D6\u00C4", u"YXCVBNM,.-"));
  EXPECT_EQ(qwertz[0], u"qwertzuiop\u00FC+");
  EXPECT_EQ(qwertz[1], u"asdfghjkl\u00F6\u00E4");
  EXPECT_EQ(qwertz[2], u"yxcvbnm,.-");
}

TEST(KeyboardRowsFromLayout, DeadAndEmptyKeysAreSpaces) {
  // Scan 17 is a dead key, the bottom row is short, scan 28 maps to no key.
  const auto rows = KeyboardRowsFromLayout(LayoutOf(u"QWERTYUIOP[]", u"ASDFGHJKL;'", u"ZXC", 17));
  EXPECT_EQ(rows[0], u"q ertyuiop[]");
  // Rows keep their full width so that a position still names a key: scans 44 to 53 make 10
  // places, three letters and seven spaces.
  EXPECT_EQ(rows[2], u"zxc       ");
  EXPECT_EQ(rows[1].size(), 11u);
}

}  // namespace
}  // namespace tesselin
