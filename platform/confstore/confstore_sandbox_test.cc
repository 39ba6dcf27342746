// The exported cfg_* calls on the unit's own /tmp, /config and /app.
#include "confstore.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// What a reboot leaves of the store: /tmp starts empty.
void Reboot() {
  // Drops the open handle first; otherwise later calls would go on using the deleted database.
  cfg_finit();
  for (const char* path : {"/tmp/confstore.db", "/tmp/confstore.db-wal", "/tmp/confstore.db-shm"}) {
    unlink(path);
  }
}

// `size` must be from 1 to 64: the buffer has 64 bytes, and the result is read up to the
// terminator the call writes. The 'Z' fill makes leftover bytes visible.
std::string GetString(int id, int key, int size, const char* default_value, int* result) {
  char buffer[64];
  std::memset(buffer, 'Z', sizeof buffer);
  *result = cfg_get_string(id, key, buffer, size, default_value);
  return buffer;
}

TEST(ConfstoreSandboxTest, ReadsShippedDefaultsAndTypedValues) {
  // No cfg_init: the first call opens the store and seeds it from /app/config.
  EXPECT_EQ(cfg_get_int(26, 160, 0), 6);
  EXPECT_EQ(cfg_init(0), 0);
  EXPECT_EQ(cfg_init(1), 0);

  ASSERT_EQ(cfg_set_int(30, 1, 1234), 0);
  ASSERT_EQ(cfg_set_string(30, 2, " 42 "), 0);
  ASSERT_EQ(cfg_set_string(30, 3, "abc"), 0);
  ASSERT_EQ(cfg_set_int(30, 4, -7), 0);
  EXPECT_EQ(cfg_get_int(30, 1, 0), 1234);
  // A text is read as a number where it can be, blanks around it included; "abc" cannot, so the
  // caller's default comes back.
  EXPECT_EQ(cfg_get_int(30, 2, 0), 42);
  EXPECT_EQ(cfg_get_int(30, 3, -1), -1);
  EXPECT_EQ(cfg_get_int(30, 9, 77), 77);

  // `size` counts the terminator, so 1234 in 3 bytes gives "12" and in 1 byte an empty string.
  // Truncation still returns 0. A key that is not set returns -1 and copies the default under the
  // same limit, with null giving an empty string.
  const struct {
    int key;
    int size;
    const char* default_value;
    const char* expected;
    int result;
  } cases[] = {
      {1, 64, "d", "1234", 0},     {1, 3, "d", "12", 0},     {1, 1, "d", "", 0},
      {4, 64, "d", "-7", 0},       {2, 64, "d", " 42 ", 0},  {3, 3, "d", "ab", 0},
      {9, 64, "dflt", "dflt", -1}, {9, 3, "dflt", "df", -1}, {9, 64, nullptr, "", -1},
  };
  for (const auto& c : cases) {
    int result = 0;
    EXPECT_EQ(GetString(30, c.key, c.size, c.default_value, &result), c.expected)
        << "key " << c.key << " size " << c.size;
    EXPECT_EQ(result, c.result) << "key " << c.key << " size " << c.size;
  }

  // Bad arguments write nothing.
  char buffer[8];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(cfg_get_string(30, 1, buffer, 0, "d"), -1);
  EXPECT_EQ(cfg_get_string(30, 1, buffer, -5, "d"), -1);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'Z'));
  EXPECT_EQ(cfg_get_string(30, 1, nullptr, 8, "d"), -1);
  EXPECT_EQ(cfg_set_string(30, 5, nullptr), -1);
  // The refused null left the key unset, so the default is returned.
  EXPECT_EQ(cfg_get_int(30, 5, 3), 3);
}

TEST(ConfstoreSandboxTest, SavedGroupSurvivesARebootUnsavedOnesDoNot) {
  ASSERT_EQ(cfg_set_int(17, 1, 5), 0);
  ASSERT_EQ(cfg_set_string(17, 2, "192.168.1.20"), 0);
  ASSERT_EQ(cfg_set_int(16, 1, 7), 0);
  ASSERT_EQ(cfg_set_int(26, 160, 4), 0);
  ASSERT_EQ(cfg_save(17), 0);
  struct stat st;
  EXPECT_EQ(stat("/config/confstore.db", &st), 0);

  Reboot();
  EXPECT_EQ(cfg_get_int(17, 1, 0), 5);
  char buffer[32];
  EXPECT_EQ(cfg_get_string(17, 2, buffer, sizeof buffer, ""), 0);
  EXPECT_STREQ(buffer, "192.168.1.20");
  // Group 16 was set but never saved, and this key has no shipped default to fall back to.
  EXPECT_EQ(cfg_get_int(16, 1, 0), 0);
  EXPECT_EQ(cfg_get_int(26, 160, 0), 6);  // back to the shipped default
}

TEST(ConfstoreSandboxTest, ForkedChildUsesTheStoreOfItsOwn) {
  ASSERT_EQ(cfg_init(0), 0);
  ASSERT_EQ(cfg_set_int(60, 1, 1), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The child's first call sees a different process id, sets the inherited handle aside and
    // opens its own. It still reads the parent's unsaved value, because both use the same run-time
    // database.
    const bool ok = cfg_get_int(60, 1, 0) == 1 && cfg_set_int(60, 2, 2) == 0 && cfg_save(60) == 0;
    cfg_finit();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(cfg_get_int(60, 2, 0), 2);  // the parent's connection still works
  ASSERT_EQ(cfg_set_int(60, 3, 3), 0);
  cfg_finit();
}

TEST(ConfstoreSandboxTest, IniFilesBySectionAndKey) {
  const char* path = "/config/unit.ini";
  std::ofstream(path) << "; unit settings\n[Version]\nApp = 1.0\n";
  // Success is 1 here, not 0 as in the other calls. The next write also has to add a section the
  // file lacks.
  EXPECT_EQ(cfg_write_ini_file("Version", "Rom", "2.3.4", path), 1);
  EXPECT_EQ(cfg_write_ini_file("Net", "mode", "dhcp", path), 1);

  char buffer[16];
  EXPECT_EQ(cfg_read_ini_file("Version", "App", buffer, sizeof buffer, "none", path), 0);
  EXPECT_STREQ(buffer, "1.0");
  // Four bytes hold three characters and the terminator, so "2.3.4" is cut to "2.3".
  EXPECT_EQ(cfg_read_ini_file("Version", "Rom", buffer, 4, "none", path), 0);
  EXPECT_STREQ(buffer, "2.3");
  EXPECT_EQ(cfg_read_ini_file("Net", "mode", buffer, sizeof buffer, "none", path), 0);
  EXPECT_STREQ(buffer, "dhcp");
  EXPECT_EQ(cfg_read_ini_file("Net", "ip", buffer, sizeof buffer, "none", path), -1);
  EXPECT_STREQ(buffer, "none");
  EXPECT_EQ(cfg_read_ini_file("Version", "App", buffer, sizeof buffer, "none", "/config/no.ini"),
            -1);
  EXPECT_STREQ(buffer, "none");
  // A null section counts as not found, and the null default becomes an empty string.
  EXPECT_EQ(cfg_read_ini_file(nullptr, "App", buffer, sizeof buffer, nullptr, path), -1);
  EXPECT_STREQ(buffer, "");
  std::memset(buffer, 'Z', sizeof buffer);
  // A size below 1 is refused before the default is copied, so the buffer stays untouched.
  EXPECT_EQ(cfg_read_ini_file("Version", "App", buffer, 0, "none", path), -1);
  EXPECT_EQ(buffer[0], 'Z');
  EXPECT_EQ(cfg_read_ini_file("Version", "App", nullptr, 16, "none", path), -1);

  // Written as it stands, this value would start a new line and open a section [X], so the call is
  // expected to refuse it.
  EXPECT_EQ(cfg_write_ini_file("Version", "App", "1\n[X]", path), -1);
  EXPECT_EQ(cfg_write_ini_file("Version", "App", nullptr, path), -1);
  EXPECT_EQ(cfg_write_ini_file("Version", "App", "1", "/app/config/unit.ini"), -1);  // read-only
}

}  // namespace
