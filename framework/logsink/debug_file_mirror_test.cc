/*
 * Checks when a debug file turns on log mirroring for a named process, and which addresses and
 * process list are read with it. ProcessListHas is tested alone against a table, while
 * ReadMirrorSettings runs through a fixture that writes real files into a temporary directory of
 * its own and reads them back. The verdicts come in a fixed order: a missing debug file, then a
 * missing or zero enable, then a process that is not listed, and kOpen when none of these applies.
 */
#include "debug_file_mirror.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace logsink {
namespace {

// A name must equal a whole item once blanks around the item are dropped, and its case counts. The
// word all matches in upper or lower case, but only as a whole item, so "phone,All" matches and
// "allx" does not.
TEST(ProcessListTest, MatchesWholeItemsOrAll) {
  struct Case {
    const char* list;
    bool listed;
  };
  const Case cases[] = {
      {"linkwarden", true},
      {"phone,linkwarden,voxd", true},
      {"phone, linkwarden ,voxd", true},
      {"linkwarden,", true},
      {"all", true},
      {"ALL", true},
      {"phone,All", true},
      {"linkwarden2", false},
      {"linkwardenx,phone", false},
      {"link", false},
      {"phone,warden", false},
      {"Linkwarden", false},
      {"allx", false},
      {"", false},
      {",,", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessListHas(c.list, "linkwarden"), c.listed) << '"' << c.list << '"';
  }
  // The empty item between the two commas must not match an empty name.
  EXPECT_FALSE(ProcessListHas("a,,b", ""));
}

class MirrorSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/logsink_debug_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    debug_file_ = dir_ + "/debug_file";
    env_conf_ = dir_ + "/env.conf";
  }

  void TearDown() override {
    // A test may not have written both files; unlink then just fails and the result is ignored.
    // The files go first because rmdir removes only an empty directory.
    unlink(debug_file_.c_str());
    unlink(env_conf_.c_str());
    rmdir(dir_.c_str());
  }

  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the next read. Opening it truncates, so each case replaces the one before.
    std::ofstream(path) << text;
  }

  MirrorSettings Read(const std::string& name = "linkwarden") {
    return ReadMirrorSettings(debug_file_, env_conf_, name);
  }

  std::string dir_, debug_file_, env_conf_;
};

TEST_F(MirrorSettingsTest, MissingDebugFileStopsFirst) {
  Write(env_conf_, "HWA_0 02:00:00:00:00:0a\n");
  EXPECT_EQ(Read().verdict, MirrorVerdict::kNoDebugFile);
}

TEST_F(MirrorSettingsTest, EnableMustBeANonZeroNumber) {
  struct Case {
    const char* file;
    MirrorVerdict verdict;
  };
  // "000" is still zero, and "1x" and "-" do not count as numbers. The twenty-digit value is
  // larger than 64 bits can hold and must still count as non-zero.
  const Case cases[] = {
      {"", MirrorVerdict::kNotEnabled},
      {"[OTHER]\nenable=1\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=0\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=000\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=yes\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=1x\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=-\nprocess=all\n", MirrorVerdict::kNotEnabled},
      {"[LOGSERVER]\nenable=1\nprocess=all\n", MirrorVerdict::kOpen},
      {"[LOGSERVER]\nenable=2\nprocess=all\n", MirrorVerdict::kOpen},
      {"[LOGSERVER]\nenable=-1\nprocess=all\n", MirrorVerdict::kOpen},
      {"[LOGSERVER]\nenable=99999999999999999999\nprocess=all\n", MirrorVerdict::kOpen},
  };
  for (const Case& c : cases) {
    Write(debug_file_, c.file);
    EXPECT_EQ(Read().verdict, c.verdict) << c.file;
  }
}

TEST_F(MirrorSettingsTest, ProcessListDecidesAndValuesAreKept) {
  // HWA_1 stands first, so taking the first line instead of the HWA_0 line would give an address
  // ending in 01 and fail.
  Write(env_conf_, "HWA_1 02:00:00:00:00:01\nHWA_0 02:00:00:00:00:0a\n");
  Write(debug_file_, "[LOGSERVER]\nenable=1\nmac=02:00:00:00:00:0b\nprocess=phone,linkwarden\n");
  MirrorSettings listed = Read("linkwarden");
  EXPECT_EQ(listed.verdict, MirrorVerdict::kOpen);
  EXPECT_EQ(listed.local_mac, "02:00:00:00:00:0a");
  EXPECT_EQ(listed.server_mac, "02:00:00:00:00:0b");
  EXPECT_EQ(listed.process, "phone,linkwarden");

  MirrorSettings other = Read("voxd");
  EXPECT_EQ(other.verdict, MirrorVerdict::kNotListed);
  // The values are filled in even when the verdict is kNotListed.
  EXPECT_EQ(other.process, "phone,linkwarden");
}

TEST_F(MirrorSettingsTest, MissingValuesTakeTheirDefaults) {
  // No env.conf is written here, which is why local_mac stays empty; the absent process list names
  // nobody.
  Write(debug_file_, "[LOGSERVER]\nenable=1\n");
  MirrorSettings settings = Read();
  EXPECT_EQ(settings.verdict, MirrorVerdict::kNotListed);
  EXPECT_EQ(settings.server_mac, "FF:FF:FF:FF:FF:FF");
  EXPECT_EQ(settings.local_mac, "");
  EXPECT_EQ(settings.process, "");
}

}  // namespace
}  // namespace logsink
