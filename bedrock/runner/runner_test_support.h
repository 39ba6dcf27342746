// Helpers of the runner tests: a scratch directory and process checks.
#ifndef BEDROCK_RUNNER_RUNNER_TEST_SUPPORT_H_
#define BEDROCK_RUNNER_RUNNER_TEST_SUPPORT_H_

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace bedrock_test {

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/bedrock_runner.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};

// True while the process exists and has not ended (a zombie has ended).
inline bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace bedrock_test

#endif  // BEDROCK_RUNNER_RUNNER_TEST_SUPPORT_H_
