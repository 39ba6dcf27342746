// File and directory helpers on a scratch directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bedrock/rl_file.h"

namespace {

// Exercises the file helpers against a scratch directory that SetUp makes and TearDown removes
// with everything in it. Path turns a bare name into one below that directory, and Write prepares
// a file without using the functions under test. Results are compared with stat, errno and the
// directory listing, so both return values and effects on disk are covered.
class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/bedrock_files.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(Path(name)) << text;
  }

  std::string dir_;
};

TEST_F(FileOpsTest, FlagFileLifecycle) {
  const std::string flag = Path("flag");
  EXPECT_EQ(rl_file_exists(flag.c_str()), 0);
  EXPECT_EQ(rl_file_size(flag.c_str()), -1);
  // Deleting gives the errno value itself and not -1.
  EXPECT_EQ(rl_file_delete(flag.c_str()), ENOENT);

  int fd = rl_create_file(flag.c_str());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(rl_write(fd, "12345", 5), 5);
  EXPECT_EQ(rl_close(fd), 0);
  EXPECT_EQ(rl_file_exists(flag.c_str()), 1);
  EXPECT_EQ(rl_file_size(flag.c_str()), 5);
  struct stat st;
  ASSERT_EQ(stat(flag.c_str(), &st), 0);
  // umask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  // The kernel removes the umask bits from the requested mode: with a mask of 022, 0755 stays
  // 0755, and with 077 it becomes 0700.
  EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);

  fd = rl_create_file(flag.c_str());
  ASSERT_GE(fd, 0);
  rl_close(fd);
  EXPECT_EQ(rl_file_size(flag.c_str()), 0) << "an existing file is truncated";

  EXPECT_EQ(rl_file_delete(flag.c_str()), 0);
  EXPECT_EQ(rl_file_exists(flag.c_str()), 0);
}

TEST_F(FileOpsTest, CreateFailureIsNeverADescriptor) {
  // Cleared first, so that the ENOENT below must come from this call.
  errno = 0;
  EXPECT_EQ(rl_create_file(Path("missing/dir/file").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileOpsTest, NullArgumentsFailWithoutACrash) {
  EXPECT_EQ(rl_file_exists(nullptr), 0);
  EXPECT_EQ(rl_file_size(nullptr), -1);
  EXPECT_EQ(rl_file_delete(nullptr), -1);
  EXPECT_EQ(rl_create_file(nullptr), -1);
  EXPECT_EQ(rl_mkdir(nullptr, 0755), -1);
  EXPECT_EQ(rl_access(nullptr, F_OK), -1);
  EXPECT_EQ(rl_open(nullptr, O_RDONLY, 0), -1);
  EXPECT_EQ(rl_opendir(nullptr), nullptr);
  EXPECT_EQ(rl_readdir(nullptr), nullptr);
  EXPECT_EQ(rl_closedir(nullptr), -1);
  // Checks what the last call, rl_closedir, left behind.
  EXPECT_EQ(errno, EFAULT);
}

TEST_F(FileOpsTest, PlainWrappersActAsTheCLibrary) {
  Write("data", "abcdef");
  int fd = rl_open(Path("data").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(rl_lseek(fd, 2, SEEK_SET), 2);
  // The zeroed buffer supplies the terminator for the three bytes read, since read adds none.
  char buf[8] = {};
  EXPECT_EQ(rl_read(fd, buf, 3), 3);
  EXPECT_STREQ(buf, "cde");
  EXPECT_EQ(rl_close(fd), 0);
  EXPECT_EQ(rl_access(Path("data").c_str(), R_OK), 0);
  EXPECT_EQ(rl_access(Path("none").c_str(), F_OK), -1);
  EXPECT_EQ(rl_mkdir(Path("sub").c_str(), 0755), 0);
  EXPECT_EQ(rl_mkdir(Path("sub").c_str(), 0755), -1);
  EXPECT_EQ(errno, EEXIST);

  DIR* dir = rl_opendir(dir_.c_str());
  ASSERT_NE(dir, nullptr);
  // readdir promises no order, so the names are compared as a set.
  std::set<std::string> names;
  while (struct dirent* entry = rl_readdir(dir)) names.insert(entry->d_name);
  EXPECT_EQ(rl_closedir(dir), 0);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "data", "sub"}));
}

}  // namespace
