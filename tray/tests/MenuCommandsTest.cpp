#include "tray/MenuCommands.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(DecodeMenuCommandTest, AppAndWordRangesGiveTheirTableIndex) {
  const struct {
    int id;
    MenuCommandKind kind;
    size_t index;
  } cases[] = {
      {1007, MenuCommandKind::Other, 0}, {1106, MenuCommandKind::Other, 0}, {1999, MenuCommandKind::Other, 0},
      {2000, MenuCommandKind::App, 0},   {2499, MenuCommandKind::App, 499}, {2999, MenuCommandKind::App, 999},
      {3000, MenuCommandKind::Word, 0},  {3999, MenuCommandKind::Word, 999}, {65535, MenuCommandKind::Word, 62535},
      {0, MenuCommandKind::Other, 0},    {-5, MenuCommandKind::Other, 0},     {70000, MenuCommandKind::Other, 0},
  };
  for (const auto& c : cases) {
    const MenuCommand command = DecodeMenuCommand(c.id);
    EXPECT_EQ(command.kind, c.kind) << c.id;
    EXPECT_EQ(command.index, c.index) << c.id;
  }
}

}  // namespace
}  // namespace tesselin
