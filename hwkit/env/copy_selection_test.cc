#include "copy_selection.h"

#include <gtest/gtest.h>

namespace hwkit::env {
namespace {

TEST(CopySelectionTest, NewerCopyWinsWithWrapAround) {
  struct Case {
    CopyState copy0;
    CopyState copy1;
    int chosen;
  } cases[] = {
      {{true, 3}, {true, 4}, 1},    {{true, 4}, {true, 3}, 0},    {{true, 255}, {true, 0}, 1},
      {{true, 0}, {true, 255}, 0},  {{true, 9}, {true, 9}, 0},    {{true, 254}, {true, 255}, 1},
      {{true, 1}, {true, 0}, 0},    {{true, 0}, {true, 200}, 1},  {{false, 200}, {true, 3}, 1},
      {{true, 3}, {false, 200}, 0}, {{false, 0}, {false, 0}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseNewest(c.copy0, c.copy1), c.chosen)
        << int{c.copy0.valid} << "/" << int{c.copy0.flags} << " vs " << int{c.copy1.valid} << "/"
        << int{c.copy1.flags};
  }
}

TEST(CopySelectionTest, EveryWriteOnTopOfTheChosenCopyIsNewer) {
  // The store writes flags one above the chosen copy's into the other one,
  // so the new copy must win over the old at every value, 255 -> 0 included.
  for (int flags = 0; flags < 256; ++flags) {
    const auto old_flags = static_cast<uint8_t>(flags);
    const auto new_flags = static_cast<uint8_t>(flags + 1);
    EXPECT_TRUE(IsNewerFlags(new_flags, old_flags)) << flags;
    EXPECT_EQ(ChooseNewest({true, old_flags}, {true, new_flags}), 1) << flags;
    EXPECT_EQ(ChooseNewest({true, new_flags}, {true, old_flags}), 0) << flags;
  }
}

}  // namespace
}  // namespace hwkit::env
