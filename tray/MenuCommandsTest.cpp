/*
 * Runs DecodeMenuCommand over a table of ids, chosen mostly at the edges of the id ranges, and
 * compares both kind and index. Within a table's range the expected index is the distance from its
 * first id, so 2499 stands for entry 499.
 */
#include "tray/MenuCommands.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

TEST(DecodeMenuCommandTest, SortsIdsIntoTheirRanges) {
  const struct {
    int id;
    MenuCommandKind kind;
    size_t index;
  } cases[] = {
      {1000, MenuCommandKind::Ignored, 0}, {1001, MenuCommandKind::Fixed, 0},  {1014, MenuCommandKind::Fixed, 0},
      {1015, MenuCommandKind::Ignored, 0}, {1098, MenuCommandKind::Ignored, 0}, {1099, MenuCommandKind::Fixed, 0},
      {1100, MenuCommandKind::Color, 0},   {1106, MenuCommandKind::Color, 6},   {1107, MenuCommandKind::Ignored, 0},
      {2000, MenuCommandKind::App, 0},     {2499, MenuCommandKind::App, 499},   {2999, MenuCommandKind::App, 999},
      {3000, MenuCommandKind::Word, 0},    {3999, MenuCommandKind::Word, 999},  {0, MenuCommandKind::Ignored, 0},
      {-5, MenuCommandKind::Ignored, 0},
  };
  for (const auto& c : cases) {
    const MenuCommand command = DecodeMenuCommand(c.id);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the printed id
    // tells which row failed.
    EXPECT_EQ(command.kind, c.kind) << c.id;
    EXPECT_EQ(command.index, c.index) << c.id;
  }
}

}  // namespace
}  // namespace tesselin
