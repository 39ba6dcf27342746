// Runs the sandbox tool from the host and checks what a unit sees and keeps.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "launcher.h"

namespace {

struct Result {
  int status;
  std::string output;
};

Result Shell(const std::string& command) {
  Result result{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sandbox-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { Shell("rm -rf " + root_); }

  std::string Sandbox(const std::string& verb, const std::string& script) {
    return std::string(SANDBOX_TOOL) + " " + verb + " --root " + root_ + " -- sh -c '" + script +
           "'";
  }

  std::string root_;
};

TEST_F(SandboxTest, UnitSeesItsOwnFileSystemAndProcesses) {
  Result r = Shell(Sandbox("run",
                           "echo pid=$$ host=$(hostname); test \"$(readlink /proc/1/exe)\" != "
                           "\"$(readlink /proc/$$/exe)\" && echo init-is-ours;"
                           "echo kept > /config/c; echo kept > /data/d; echo gone > /tmp/t;"
                           "touch /usr/probe 2>/dev/null || echo usr-read-only;"
                           "echo shell=$(readlink /proc/$$/exe) ps=$(which ps);"
                           "logger -p user.info marker-line; sleep 0.3"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("host=unit"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("init-is-ours"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("usr-read-only"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ps=/busybox/bin/ps"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("busybox"), std::string::npos) << r.output;
  EXPECT_EQ(Slurp(root_ + "/config/c"), "kept\n");
  EXPECT_EQ(Slurp(root_ + "/data/d"), "kept\n");
  EXPECT_NE(Slurp(root_ + "/var/log/messages").find("marker-line"), std::string::npos);
}

TEST_F(SandboxTest, ExitStatusOfTheCommandIsKept) {
  EXPECT_EQ(Shell(Sandbox("run", "exit 7")).status, 7);
  EXPECT_EQ(Shell(Sandbox("run", "kill -9 $$")).status, 128 + 9);
}

TEST_F(SandboxTest, RebootKeepsPersistentStateAndStartsFresh) {
  Result first =
      Shell(Sandbox("run", "echo 1 > /data/boot; echo x > /tmp/volatile; reboot; sleep 10"));
  EXPECT_EQ(first.status, sandbox::kExitRebooted) << first.output;
  EXPECT_EQ(Shell(Sandbox("run", "reboot -f; sleep 10")).status, sandbox::kExitRebooted);
  EXPECT_EQ(Shell(Sandbox("run", "poweroff; sleep 10")).status, sandbox::kExitHalted);

  // With --reboot-loop the unit comes up again with /data kept and /tmp empty.
  std::string loop = std::string(SANDBOX_TOOL) + " run --reboot-loop --root " + root_ +
                     " -- sh -c 'test -e /tmp/volatile && exit 3; n=$(cat /data/boot);"
                     " echo $((n+1)) > /data/boot; touch /tmp/volatile;"
                     " [ $n -ge 3 ] && exit 0; reboot; sleep 10'";
  Result looped = Shell(loop);
  EXPECT_EQ(looped.status, 0) << looped.output;
  EXPECT_EQ(Slurp(root_ + "/data/boot"), "4\n");
}

TEST_F(SandboxTest, ExecEntersARunningUnitAndStopEndsIt) {
  std::string start = std::string(SANDBOX_TOOL) + " run --root " + root_ + " &";
  ASSERT_EQ(system(start.c_str()), 0);
  Result inside = Shell(Sandbox("exec",
                                "echo $$ > /tmp/exec-pid; test -e /dev/log && echo log-ok; "
                                "hostname"));
  EXPECT_EQ(inside.status, 0) << inside.output;
  EXPECT_NE(inside.output.find("log-ok"), std::string::npos) << inside.output;
  EXPECT_NE(inside.output.find("unit"), std::string::npos) << inside.output;
  EXPECT_TRUE(Exists(root_ + "/tmp/exec-pid"));
  EXPECT_EQ(Shell(Sandbox("exec", "exit 5")).status, 5);
  EXPECT_EQ(Shell(std::string(SANDBOX_TOOL) + " stop --root " + root_).status, 0);
  EXPECT_FALSE(Exists(root_ + "/.sandbox/init.pid"));
  EXPECT_FALSE(Exists(root_ + "/.sandbox/launcher.pid"));
}

TEST_F(SandboxTest, FlashImagesAppearAsMtdDevicesWithTheirBadBlockLists) {
  ASSERT_EQ(Shell("mkdir -p " + root_ + "/flash && printf abc > " + root_ + "/flash/mtd6").status,
            0);
  Result r =
      Shell(Sandbox("run",
                    "cat /dev/mtd6; printf Z | dd of=/dev/mtdblock6 bs=1 seek=1 conv=notrunc "
                    "2>/dev/null; echo 3 >> /dev/mtd6.bad"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("abc"), std::string::npos);
  EXPECT_EQ(Slurp(root_ + "/flash/mtd6"), "aZc");
  EXPECT_EQ(Slurp(root_ + "/flash/mtd6.bad"), "3\n");
}

}  // namespace
