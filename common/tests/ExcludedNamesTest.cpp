#include "common/ExcludedNames.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/ShellParameters.h"

namespace tesselin {
namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(ExcludedNames, SortedByLoweredDisplayNamePrefixFirst) {
  std::vector<ExcludedApp> apps = {
      {u"b.exe", u"beta"}, {u"c.exe", u"Alphabet"}, {u"a.exe", u"ALPHA"}, {u"u.exe", u"\u00C4rger"},
      {u"z.exe", u"zulu"},
  };
  SortByDisplayName(apps);
  std::vector<std::u16string> keys;
  for (const auto& app : apps) keys.push_back(app.key);
  // Non-ASCII capitals are not lowered, and U+00C4 sorts after ASCII.
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"a.exe", u"c.exe", u"b.exe", u"z.exe", u"u.exe"}));
}

TEST(ExcludedNames, PackUnpackAndLookUp) {
  const std::vector<ExcludedApp> apps = {{u"code.exe", u"x"}, {u"\u00C4rger.exe", u"y"}, {u"cod.exe", u"z"}};
  const std::vector<char16_t> names = PackExcludedNames(apps);
  ASSERT_EQ(names.size(), kExcludedNamesUnits);
  EXPECT_EQ(UnpackExcludedNames(names.data()),
            (std::vector<std::u16string>{u"code.exe", u"\u00C4rger.exe", u"cod.exe"}));
  EXPECT_TRUE(ExcludedNamesContain(names.data(), u"code.exe"));
  EXPECT_TRUE(ExcludedNamesContain(names.data(), u"\u00C4rger.exe"));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"\u00E4rger.exe"));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"code.ex"));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"ode.exe"));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u""));
}

TEST(ExcludedNames, KeysThatNameNoApplicationAreNotPacked) {
  using namespace std::string_literals;
  // An empty key would end the list; a NUL inside a key would list a second key.
  const std::vector<ExcludedApp> apps = {
      {u"", u"a"}, {u"code.exe", u"b"}, {u"code.exe\0notepad.exe"s, u"c"}, {u"keepass.exe", u"d"}};
  const std::vector<char16_t> names = PackExcludedNames(apps);
  EXPECT_EQ(UnpackExcludedNames(names.data()), (std::vector<std::u16string>{u"code.exe", u"keepass.exe"}));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"notepad.exe"));
  EXPECT_TRUE(ExcludedNamesContain(names.data(), u"keepass.exe"));
}

TEST(ExcludedNames, OverfullListKeepsFirstKeysThatFit) {
  std::vector<ExcludedApp> apps;
  for (int i = 0; i < 2000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "app%05d.exe", i);
    apps.push_back({Ascii(key), Ascii(key)});
  }
  ASSERT_EQ(apps[0].key.size(), 12u);
  const std::vector<char16_t> names = PackExcludedNames(apps);
  const auto keys = UnpackExcludedNames(names.data());
  ASSERT_EQ(keys.size(), 1260u);
  EXPECT_EQ(keys.back(), u"app01259.exe");
  EXPECT_TRUE(ExcludedNamesContain(names.data(), u"app01259.exe"));
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"app01260.exe"));
  for (size_t i = 1260 * 13; i < kExcludedNamesUnits; ++i) ASSERT_EQ(names[i], u'\0') << i;
}

TEST(ExcludedNames, UnterminatedAreaEndsAtItsSize) {
  std::vector<char16_t> names(kExcludedNamesUnits, u'x');
  EXPECT_FALSE(ExcludedNamesContain(names.data(), u"x"));
  EXPECT_EQ(UnpackExcludedNames(names.data()).size(), 1u);
}

// A block in ordinary memory, with a writer that can be made to overlap reads.
struct FakeBlock {
  uint32_t sequence = 0;
  std::vector<char16_t> names = std::vector<char16_t>(kExcludedNamesUnits, u'\0');
};
FakeBlock* gBlock = nullptr;
int gYields = 0;
int gFinishWriteAfter = 0;

void FinishWriteAfterSomeYields() {
  ++gYields;
  if (gYields == gFinishWriteAfter) {
    gBlock->names[0] = u'n';
    ++gBlock->sequence;
  }
}

TEST(ExcludedNames, SequenceProtocol) {
  FakeBlock block;
  gBlock = &block;
  std::vector<char16_t> source(kExcludedNamesUnits, u'\0');
  source[0] = u'o';
  WriteExcludedNames(&block.sequence, block.names.data(), source.data());
  EXPECT_EQ(block.sequence, 2u);
  EXPECT_EQ(block.names[0], u'o');

  std::vector<char16_t> out(kExcludedNamesUnits, u'\0');
  gYields = 0;
  gFinishWriteAfter = 0;
  EXPECT_EQ(CopyExcludedNames(&block.sequence, block.names.data(), out.data(), FinishWriteAfterSomeYields), 1);
  EXPECT_EQ(out[0], u'o');

  // A write in progress (odd sequence) that ends after three yields.
  ++block.sequence;
  gYields = 0;
  gFinishWriteAfter = 3;
  EXPECT_EQ(CopyExcludedNames(&block.sequence, block.names.data(), out.data(), FinishWriteAfterSomeYields), 4);
  EXPECT_EQ(out[0], u'n');

  // A write that never ends: the last of 100 copies is used.
  ++block.sequence;
  block.names[0] = u't';
  gYields = 0;
  gFinishWriteAfter = -1;
  EXPECT_EQ(CopyExcludedNames(&block.sequence, block.names.data(), out.data(), FinishWriteAfterSomeYields),
            kExcludedCopyAttempts);
  EXPECT_EQ(gYields, kExcludedCopyAttempts - 1);
  EXPECT_EQ(out[0], u't');
}

TEST(ShellParameters, PathsWithSpacesStayQuoted) {
  const std::u16string path = u"C:\\Users\\Ann Lee\\AppData\\Local\\Tesselin\\diagnostics.log";
  EXPECT_EQ(NotepadParameters(path), u"\"" + path + u"\"");
  EXPECT_EQ(ExplorerSelectParameters(path), u"/select,\"" + path + u"\"");
}

}  // namespace
}  // namespace tesselin
