// Version strings, the board variant, the INI reader, the configuration
// erase and the keys, without a board.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/env_seam.h"
#include "builtin_key.h"
#include "config_erase.h"
#include "hw_version.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "profile_ini.h"

namespace hwkit {
namespace {

// In 0x00120034 the low byte 0x34 gives 52, the third number, and bits 16 to 23 hold 0x12, which
// gives 18, the fifth. The hardware id stands between them unmasked, as 1234567 shows, while
// 0x7FFFFFFF loses its top byte and yields 255 twice.
TEST(HwVersion, FormatsModelMcuAndHardwareId) {
  EXPECT_EQ(FormatHwVersion(0x00120034, 8), "212.0.52.8.18.0.0.0");
  EXPECT_EQ(FormatHwVersion(0, 0), "212.0.0.0.0.0.0.0");
  EXPECT_EQ(FormatHwVersion(0x7FFFFFFF, 1234567), "212.0.255.1234567.255.0.0.0");
}

// Bit 3 of the fourth number decides: 8, 9 and 24 (16 + 8) have it, 7 and 16 do not. The other
// rows fail earlier, for a first number other than 212 or 213, seven or nine numbers, a letter, an
// empty number, a sign or an empty string.
TEST(HwVersion, LowConfigurationRule) {
  struct Case {
    const char* version;
    int low;
  };
  for (const Case c :
       {Case{"212.0.1.8.0.0.0.0", 1}, Case{"213.0.1.9.0.0.0.0", 1}, Case{"212.0.1.24.0.0.0.0", 1},
        Case{"212.0.1.7.0.0.0.0", 0}, Case{"212.0.1.16.0.0.0.0", 0}, Case{"300.0.1.8.0.0.0.0", 0},
        Case{"212.0.1.8.0.0.0", 0}, Case{"212.0.1.8.0.0.0.0.0", 0}, Case{"212.0.1.8.0.0.0.x", 0},
        Case{"212..1.8.0.0.0.0", 0}, Case{"-212.0.1.8.0.0.0.0", 0}, Case{"", 0}}) {
    EXPECT_EQ(LowConfigOf(c.version), c.low) << c.version;
  }
  // The feature queries answer the opposite of the low-configuration rule: 8 means no RTC, 7 means
  // RS485 and alarm are there.
  EXPECT_EQ(hwkit_is_lowconfigver("212.0.1.8.0.0.0.0"), 1);
  EXPECT_EQ(hwkit_with_rtc("212.0.1.8.0.0.0.0"), 0);
  EXPECT_EQ(hwkit_with_rs485("212.0.1.7.0.0.0.0"), 1);
  EXPECT_EQ(hwkit_with_alarm("212.0.1.7.0.0.0.0"), 1);
}

// RomVersion stands in [Other], in a comment and in [Version], so a lookup must respect both
// sections and comment lines. Blanks and the carriage return around a value are dropped, also
// inside the brackets of a section name. A key with nothing after the equals sign gives an empty
// string, which differs from the nullopt of a missing key or section.
TEST(ProfileIni, SectionsKeysCommentsAndBlanks) {
  const std::string text =
      "; shipped versions\n[Other]\nRomVersion=9.9.9.9\n[Version]\n;RomVersion=0.0.0.0\n"
      "  RomVersion =\t1.2.3.4  \r\nMtd2Version=2.0.0.1\nnovalue\n[ Empty ]\nKey=\n";
  EXPECT_EQ(ProfileValue(text, "Version", "RomVersion"), "1.2.3.4");
  EXPECT_EQ(ProfileValue(text, "Version", "Mtd2Version"), "2.0.0.1");
  EXPECT_EQ(ProfileValue(text, "Other", "RomVersion"), "9.9.9.9");
  EXPECT_EQ(ProfileValue(text, "Empty", "Key"), "");
  EXPECT_EQ(ProfileValue(text, "Version", "Missing"), std::nullopt);
  EXPECT_EQ(ProfileValue(text, "Missing", "RomVersion"), std::nullopt);
}

TEST(ProfileIni, ReadsFilesAndFallsBackToTheDefault) {
  const std::string path = testing::TempDir() + "/profile_ini_test.ini";
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("[Version]\nRomVersion=1.0.0.219\n", file);
  fclose(file);
  char value[8];
  EXPECT_EQ(read_profile_string("Version", "RomVersion", value, sizeof value, "x", path.c_str()),
            1);
  EXPECT_STREQ(value, "1.0.0.2") << "cut to the buffer";
  // A result of 0 means the default was copied, whether the key or the whole file is missing.
  EXPECT_EQ(read_profile_string("Version", "Nope", value, sizeof value, "dflt", path.c_str()), 0);
  EXPECT_STREQ(value, "dflt");
  EXPECT_EQ(read_profile_string("Version", "Nope", value, sizeof value, "d", "/nonexistent"), 0);
  std::vector<char> buffer(HWKIT_INI_MAX_FILE_SIZE);
  int size = -1;
  EXPECT_EQ(load_ini_file(path.c_str(), buffer.data(), &size), 1);
  EXPECT_EQ(size, 31);
  EXPECT_STREQ(buffer.data(), "[Version]\nRomVersion=1.0.0.219\n");
  EXPECT_EQ(load_ini_file("/nonexistent", buffer.data(), &size), 0);
  remove(path.c_str());
}

// An MTD partition that logs what is asked of it.
class FakeMtd : public MtdAccess {
 public:
  FakeMtd(uint32_t size, uint32_t erase_size) : size_(size), erase_size_(erase_size) {}
  bool Open(const std::string&) override { return opens_; }
  bool Info(uint32_t* size, uint32_t* erase_size) override {
    *size = size_;
    *erase_size = erase_size_;
    return true;
  }
  // The start is recorded before the result is decided, so a failing block appears in the list as
  // well.
  bool Erase(uint32_t start, uint32_t length) override {
    erased.push_back(start);
    EXPECT_EQ(length, kConfigEraseSize);
    return start != fail_at_;
  }
  std::vector<uint32_t> erased;
  bool opens_ = true;
  // No block starts at this unaligned offset, so by default no erase fails.
  uint32_t fail_at_ = 0xFFFFFFFF;

 private:
  uint32_t size_;
  uint32_t erase_size_;
};

// 0x40000 bytes in 0x10000-byte blocks make four erases, and the comparison fixes their ascending
// order.
TEST(ConfigErase, ErasesEveryBlockOfTheConfigurationPartition) {
  FakeMtd mtd(0x40000, 0x10000);
  EXPECT_EQ(EraseConfigPartition("/dev/mtd4", mtd), 0);
  EXPECT_EQ(mtd.erased, (std::vector<uint32_t>{0, 0x10000, 0x20000, 0x30000}));
}

TEST(ConfigErase, RefusesOtherPartitionsAndBlockSizesAndStopsAtAFailure) {
  FakeMtd other(0x40000, 0x10000);
  EXPECT_EQ(EraseConfigPartition("/dev/mtd5", other), -1);
  FakeMtd large_blocks(0x40000, 0x20000);
  EXPECT_EQ(EraseConfigPartition("/dev/mtd4", large_blocks), -1);
  EXPECT_TRUE(large_blocks.erased.empty());
  FakeMtd failing(0x40000, 0x10000);
  failing.fail_at_ = 0x10000;
  EXPECT_EQ(EraseConfigPartition("/dev/mtd4", failing), -1);
  // Block 0 was erased, the second failed, and 0x20000 and 0x30000 were not attempted.
  EXPECT_EQ(failing.erased, (std::vector<uint32_t>{0, 0x10000}));
  FakeMtd closed(0x40000, 0x10000);
  closed.opens_ = false;
  EXPECT_EQ(EraseConfigPartition("/dev/mtd4", closed), -1);
}

// Length is the only criterion: ten characters are taken as they stand, five or eleven give way to
// the shipped key.
TEST(BuiltinKey, SettingOfTheRightLengthElseTheShippedKey) {
  const std::string shipped = KeyInForce("");
  EXPECT_EQ(shipped.size(), static_cast<size_t>(HWKIT_BUILTIN_KEY_LEN));
  EXPECT_EQ(KeyInForce("0123456789"), "0123456789");
  EXPECT_EQ(KeyInForce("short"), shipped);
  EXPECT_EQ(KeyInForce("01234567890"), shipped);
}

// An environment store held in memory.
class MemoryEnv : public EnvStore {
 public:
  // Reads are counted for missing variables too, so tests can check the retries. A missing name
  // leaves `value` untouched.
  int Get(const char* name, char* value, int size) override {
    ++reads[name];
    const auto found = values.find(name);
    if (found == values.end()) return -1;
    snprintf(value, static_cast<size_t>(size), "%s", found->second.c_str());
    return 0;
  }
  int Set(const char* name, const char* value) override {
    values[name] = value;
    return 0;
  }
  std::map<std::string, std::string> values;
  std::map<std::string, int> reads;
};

// The environment seam is handed a pointer to env_, so TearDown withdraws it before the fixture
// and its store are destroyed.
class DeviceKey : public testing::Test {
 protected:
  void SetUp() override { SetEnvStoreForTest(&env_); }
  void TearDown() override { SetEnvStoreForTest(nullptr); }
  MemoryEnv env_;
};

TEST_F(DeviceKey, KeyFirstThenAuthcode) {
  env_.values = {{"key", "K-1"}, {"Authcode", "A-1"}};
  char out[32];
  EXPECT_EQ(hwkit_get_dev_key(out, sizeof out), 0);
  EXPECT_STREQ(out, "K-1");
  env_.values = {{"key", "NULL"}, {"Authcode", "A-2"}};
  EXPECT_EQ(hwkit_get_dev_key(out, sizeof out), 0);
  EXPECT_STREQ(out, "A-2");
  // The count runs across both calls: K-1 was accepted at its first read, then NULL, matched in
  // any letter case, used up five tries before Authcode was asked.
  EXPECT_EQ(env_.reads["key"], 1 + 5) << "a \"null\" key is read five times";
}

// Each variable uses all five tries with four waits of 50 ms between them, so this test takes
// about 0.4 s. The buffer ends up empty, not with its old text.
TEST_F(DeviceKey, NeitherVariableFails) {
  env_.values = {{"key", ""}, {"Authcode", "null"}};
  char out[32] = "untouched";
  EXPECT_EQ(hwkit_get_dev_key(out, sizeof out), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(hwkit_get_dev_key(nullptr, 32), -1);
}

TEST_F(DeviceKey, SetWritesAuthcode) {
  EXPECT_EQ(hwkit_set_dev_key("secret-1"), 0);
  EXPECT_EQ(env_.values["Authcode"], "secret-1");
  EXPECT_EQ(hwkit_set_dev_key(nullptr), -1);
}

TEST_F(DeviceKey, RfFrequencyFromTheEnvironment) {
  env_.values = {{"rfenv", "433"}};
  int freq = 0;
  EXPECT_EQ(hwkit_get_rf_freq(&freq), 0);
  EXPECT_EQ(freq, 433);
  env_.values.clear();
  EXPECT_EQ(hwkit_get_rf_freq(&freq), -1);
}

}  // namespace
}  // namespace hwkit
