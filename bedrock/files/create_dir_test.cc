// Creating the directories of a path.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "bedrock/rl_file.h"

namespace {

// Runs rl_createdir on real directories and checks both its return code and what it leaves on
// disk. Every test works below a fresh scratch directory, made in SetUp and removed with its
// contents in TearDown, so the names it adds to dir_ are missing at the start.
class CreateDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/bedrock_dirs.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  bool IsDir(const std::string& path) const { return std::filesystem::is_directory(path); }

  std::string dir_;
};

TEST_F(CreateDirTest, CreatesEveryMissingDirectoryOnce) {
  const std::string path = dir_ + "/a/b/";
  EXPECT_EQ(rl_createdir(path.c_str()), 0);
  EXPECT_TRUE(IsDir(dir_ + "/a"));
  EXPECT_TRUE(IsDir(dir_ + "/a/b"));
  // Every name exists by now, so the closing mkdir decides the result, and it fails.
  EXPECT_EQ(rl_createdir(path.c_str()), -1) << "nothing missing and the path exists";
}

TEST_F(CreateDirTest, CreatesTheLastNameOfAPathWithoutTrailingSlash) {
  EXPECT_EQ(rl_createdir((dir_ + "/x/y/z").c_str()), 0);
  EXPECT_TRUE(IsDir(dir_ + "/x/y/z"));
  EXPECT_EQ(rl_createdir((dir_ + "/x/y/w").c_str()), 0) << "only the last name was missing";
  EXPECT_TRUE(IsDir(dir_ + "/x/y/w"));
}

TEST_F(CreateDirTest, RefusesWhatItCannotCreate) {
  EXPECT_EQ(rl_createdir(nullptr), -1);
  EXPECT_EQ(rl_createdir("relative/path"), -1);
  std::ofstream(dir_ + "/file") << "x";
  // The regular file passes the existence test; making "sub" beneath it is what fails.
  EXPECT_EQ(rl_createdir((dir_ + "/file/sub/").c_str()), -1);
  // A path that does not fit the 256-byte buffer is refused whole, not cut.
  std::string path = dir_ + "/";
  while (path.size() < 300) path += "d/";
  EXPECT_EQ(rl_createdir(path.c_str()), -1);
  // The length is tested before the first mkdir, so not even the leading directories appear.
  EXPECT_FALSE(IsDir(dir_ + "/d"));
}

}  // namespace
