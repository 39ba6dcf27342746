// Power cuts during writes: envtool's writing of the partition is stopped
// after N bytes of erase and programming (the flash layer's test hook, which
// only emulated partitions honour), as if the power went at that moment. The
// unit must come back with a readable environment holding either the old or
// the new value.
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "env_test_support.h"
#include "hwflash/flash_partition.h"
#include "hwkit/hwkit_env.h"
#include "logsink.h"

namespace {

// Erasing the image's two blocks and programming it again.
constexpr size_t kWriteBytes = 2 * 0x40000;

std::string Get(const std::string& name) {
  char value[128];
  if (hwkit_get_value_from_env(name.c_str(), value, sizeof value) != 0) return "<fail>";
  return value;
}

// Cut points inside one write: around every block and page boundary that
// matters, and a stride through the rest.
std::vector<size_t> CutPoints() {
  std::vector<size_t> cuts = {0,       1,       4,       5,       2047,    2048,    0x1FFFF,
                              0x20000, 0x3FFFF, 0x40000, 0x40001, 0x40004, 0x40005, 0x407FF,
                              0x40800, 0x5FFFF, 0x60000, 0x7FFFB, 0x7FFFF};
  for (size_t cut = 0x2345; cut < kWriteBytes; cut += 0x9000) cuts.push_back(cut);
  return cuts;
}

class PowerCutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("env_power_cut_test", RL_LOG_ERR); }
  void SetUp() override { envtest::ClearUnit(); }
  void TearDown() override { unsetenv(hwflash::kPowerCutVariable); }

  static void CutAfter(size_t bytes) {
    setenv(hwflash::kPowerCutVariable, std::to_string(bytes).c_str(), 1);
  }
  static void PowerBack() {
    unsetenv(hwflash::kPowerCutVariable);
    unlink("/tmp/env.conf");
    unlink("/tmp/mtd_env");
  }
};

TEST_F(PowerCutTest, SingleWriteLeavesTheOldOrTheNewValue) {
  struct Start {
    int flags6, flags7;
    bool corrupt7;
  } starts[] = {{3, 4, false}, {4, 3, false}, {255, 0, false}, {9, 9, false}, {5, 0, true}};
  for (const Start& start : starts) {
    for (size_t cut : CutPoints()) {
      envtest::MakeCopy(0, start.flags6, {"a=old", "b=keep"});
      envtest::MakeCopy(1, start.flags7, {"a=old", "b=keep"});
      if (start.corrupt7) envtest::CorruptCopy(1);
      CutAfter(cut);
      EXPECT_EQ(hwkit_set_value_to_env("a", "new"), -1) << cut;
      PowerBack();
      const std::string value = Get("a");
      EXPECT_TRUE(value == "old" || value == "new")
          << "flags " << start.flags6 << "/" << start.flags7 << ", cut after " << cut << ": "
          << value;
      EXPECT_EQ(Get("b"), "keep") << cut;
      // The next write goes through as if nothing had happened.
      ASSERT_EQ(hwkit_set_value_to_env("a", "after"), 0) << cut;
      EXPECT_EQ(Get("a"), "after") << cut;
      EXPECT_EQ(Get("b"), "keep") << cut;
    }
  }
}

TEST_F(PowerCutTest, BatchKeepsEveryEntryOldOrNew) {
  hwkit_env_entry_t entries[2] = {};
  strcpy(entries[0].name, "HWA_0");
  strcpy(entries[0].value, "0C:11:05:00:00:01");
  strcpy(entries[1].name, "model");
  strcpy(entries[1].value, "IM-7");
  // Every set runs in an envtool of its own with the same limit, so each cut
  // falls inside the first set and the batch stops there.
  for (size_t cut : CutPoints()) {
    envtest::MakeCopy(0, 1, {"HWA_0=old", "model=old"});
    envtest::MakeCopy(1, 0, {"HWA_0=old", "model=old"});
    CutAfter(cut);
    EXPECT_EQ(hwkit_write_env_info(entries, 2), -1) << cut;
    PowerBack();
    const std::string mac = Get("HWA_0");
    const std::string model = Get("model");
    EXPECT_TRUE(mac == "old" || mac == "0C:11:05:00:00:01") << cut << ": " << mac;
    EXPECT_EQ(model, "old") << "the second set never ran after the first failed";
  }
  // A cut write after a complete one keeps the complete one.
  for (size_t cut : {size_t{0}, size_t{5}, size_t{0x40000}, size_t{0x7FFFF}}) {
    envtest::MakeCopy(0, 1, {"HWA_0=old", "model=old"});
    envtest::MakeCopy(1, 0, {"HWA_0=old", "model=old"});
    hwkit_env_entry_t first[1] = {entries[0]};
    ASSERT_EQ(hwkit_write_env_info(first, 1), 0);
    CutAfter(cut);
    hwkit_env_entry_t second[1] = {entries[1]};
    EXPECT_EQ(hwkit_write_env_info(second, 1), -1) << cut;
    PowerBack();
    EXPECT_EQ(Get("HWA_0"), "0C:11:05:00:00:01") << cut;
    const std::string model = Get("model");
    EXPECT_TRUE(model == "old" || model == "IM-7") << cut << ": " << model;
  }
}

}  // namespace
