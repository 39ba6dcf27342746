// Runs the sandbox tool from the host and checks what a unit sees and keeps.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "launcher.h"
#include "unit_process.h"

namespace {

using unittest::FileExists;
using unittest::ReadWholeFile;

// Runs a shell command on the host and collects its output.
unittest::CommandResult Shell(const std::string& command) {
  return unittest::RunCommand(command);
}

// Gives each test a unit root of its own on the host. Runs within one test share it, which lets
// them check what outlives a unit.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sandbox-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { Shell("rm -rf " + root_); }

  // Builds the command line for a script run by sh in the unit. The single quotes keep the host's
  // shell from expanding $$ or $(...), so the unit's shell does it; a script must therefore
  // contain no single quote itself.
  std::string Sandbox(const std::string& verb, const std::string& script) {
    return std::string(SANDBOX_TOOL) + " " + verb + " --root " + root_ + " -- sh -c '" + script +
           "'";
  }

  std::string root_;
};

TEST_F(SandboxTest, UnitSeesItsOwnFileSystemAndProcesses) {
  // Comparing the executables of process 1 and of the shell shows that init is a separate program.
  // The closing sleep leaves the logger time to write the marker before the unit ends.
  unittest::CommandResult r =
      Shell(Sandbox("run",
                    "echo pid=$$ host=$(hostname); test \"$(readlink /proc/1/exe)\" != "
                    "\"$(readlink /proc/$$/exe)\" && echo init-is-ours;"
                    "echo kept > /config/c; echo kept > /data/d; echo gone > /tmp/t;"
                    "touch /usr/probe 2>/dev/null || echo usr-read-only;"
                    "echo shell=$(readlink /proc/$$/exe) ps=$(which ps);"
                    "logger -p user.info marker-line; sleep 0.3"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("host=unit"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("init-is-ours"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("usr-read-only"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ps=/busybox/bin/ps"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("busybox"), std::string::npos) << r.output;
  // Read on the host after the unit has ended: the directories inside are binds of those under the
  // root.
  EXPECT_EQ(ReadWholeFile(root_ + "/config/c"), "kept\n");
  EXPECT_EQ(ReadWholeFile(root_ + "/data/d"), "kept\n");
  EXPECT_NE(ReadWholeFile(root_ + "/var/log/messages").find("marker-line"), std::string::npos);
}

TEST_F(SandboxTest, ExitStatusOfTheCommandIsKept) {
  EXPECT_EQ(Shell(Sandbox("run", "exit 7")).exit_code, 7);
  // A command killed by a signal is reported as a shell would do it, here as 137.
  EXPECT_EQ(Shell(Sandbox("run", "kill -9 $$")).exit_code, 128 + 9);
}

TEST_F(SandboxTest, RebootKeepsPersistentStateAndStartsFresh) {
  // The sleep keeps the script from ending by itself before the reboot takes effect. This run also
  // leaves 1 in /data/boot, where the loop below starts counting.
  unittest::CommandResult first =
      Shell(Sandbox("run", "echo 1 > /data/boot; echo x > /tmp/volatile; reboot; sleep 10"));
  EXPECT_EQ(first.exit_code, sandbox::kExitRebooted) << first.output;
  EXPECT_EQ(Shell(Sandbox("run", "reboot -f; sleep 10")).exit_code, sandbox::kExitRebooted);
  EXPECT_EQ(Shell(Sandbox("run", "poweroff; sleep 10")).exit_code, sandbox::kExitHalted);

  // With --reboot-loop the unit comes up again with /data kept and /tmp empty.
  std::string loop = std::string(SANDBOX_TOOL) + " run --reboot-loop --root " + root_ +
                     " -- sh -c 'test -e /tmp/volatile && exit 3; n=$(cat /data/boot);"
                     " echo $((n+1)) > /data/boot; touch /tmp/volatile;"
                     " [ $n -ge 3 ] && exit 0; reboot; sleep 10'";
  unittest::CommandResult looped = Shell(loop);
  // The boots read 1, 2 and 3 and write 2, 3 and 4; the third one exits with 0. Had /tmp survived
  // a start, the script would have ended with 3.
  EXPECT_EQ(looped.exit_code, 0) << looped.output;
  EXPECT_EQ(ReadWholeFile(root_ + "/data/boot"), "4\n");
}

TEST_F(SandboxTest, ExecEntersARunningUnitAndStopEndsIt) {
  // The ampersand lets system return at once while the unit idles in the background. No wait is
  // needed before exec, which itself polls for the init pid.
  std::string start = std::string(SANDBOX_TOOL) + " run --root " + root_ + " &";
  ASSERT_EQ(system(start.c_str()), 0);
  unittest::CommandResult inside =
      Shell(Sandbox("exec",
                    "echo $$ > /tmp/exec-pid; test -e /dev/log && echo log-ok; "
                    "hostname"));
  EXPECT_EQ(inside.exit_code, 0) << inside.output;
  EXPECT_NE(inside.output.find("log-ok"), std::string::npos) << inside.output;
  EXPECT_NE(inside.output.find("unit"), std::string::npos) << inside.output;
  EXPECT_TRUE(FileExists(root_ + "/tmp/exec-pid"));
  EXPECT_EQ(Shell(Sandbox("exec", "exit 5")).exit_code, 5);
  EXPECT_EQ(Shell(std::string(SANDBOX_TOOL) + " stop --root " + root_).exit_code, 0);
  // stop returns once the launcher is gone, and the launcher removes both pid files before it
  // exits, so they can be checked right away.
  EXPECT_FALSE(FileExists(root_ + "/.sandbox/init.pid"));
  EXPECT_FALSE(FileExists(root_ + "/.sandbox/launcher.pid"));
}

// A three-byte file stands in for flash. It is read as mtd6 and changed at offset 1 as mtdblock6;
// both names are the same image, so "abc" becomes "aZc" on the host. conv=notrunc keeps dd from
// cutting off the last byte.
TEST_F(SandboxTest, FlashImagesAppearAsMtdDevicesWithTheirBadBlockLists) {
  ASSERT_EQ(
      Shell("mkdir -p " + root_ + "/flash && printf abc > " + root_ + "/flash/mtd6").exit_code, 0);
  unittest::CommandResult r =
      Shell(Sandbox("run",
                    "cat /dev/mtd6; printf Z | dd of=/dev/mtdblock6 bs=1 seek=1 conv=notrunc "
                    "2>/dev/null; echo 3 >> /dev/mtd6.bad"));
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("abc"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(root_ + "/flash/mtd6"), "aZc");
  // The test did not create this list; the sandbox did, empty, when it set up /dev.
  EXPECT_EQ(ReadWholeFile(root_ + "/flash/mtd6.bad"), "3\n");
}

}  // namespace
