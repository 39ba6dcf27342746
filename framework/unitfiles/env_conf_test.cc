/*
 * Checks the lookup against a temporary file holding similar names, empty values, a DOS line
 * ending and a duplicate.
 */
#include "unitfiles/env_conf.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace unitfiles {
namespace {

TEST(EnvConfTest, FindsVariableByWholeName) {
  std::string path = ::testing::TempDir() + "env_conf_test.XXXXXX";
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  // "mtd10" stands before "mtd1" so that a prefix match would return "second", and the later
  // duplicate shows that the first entry wins. The double blank in bootargs must survive.
  std::ofstream(path) << "mtd10 second\n"
                         "mtd1 first\n"
                         "bootargs console=ttyS0,115200 root=/dev/mtdblock2  rw\n"
                         "empty \n"
                         "bare\n"
                         "dos value\r\n"
                         "mtd1 duplicate\n";
  const struct {
    const char* name;
    std::optional<std::string> expected;
  } cases[] = {
      {"mtd1", "first"},
      {"mtd10", "second"},
      {"mtd", std::nullopt},
      {"mtd100", std::nullopt},
      {"bootargs", "console=ttyS0,115200 root=/dev/mtdblock2  rw"},
      {"empty", ""},
      {"bare", ""},
      {"dos", "value"},
      {"", std::nullopt},
      {"first", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadEnvConfValue(path, c.name), c.expected) << c.name;
  unlink(path.c_str());
  // With the file gone, a name found before now gives nothing.
  EXPECT_EQ(ReadEnvConfValue(path, "mtd1"), std::nullopt);
}

}  // namespace
}  // namespace unitfiles
