// Factory and maintenance operations inside the unit sandbox: marker files,
// commands observed through stand-ins first on PATH (never run for real),
// the bus, the configuration store and the simulated board.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/board_requests.h"
#include "board/sim_board_fixture.h"
#include "builtin_key.h"
#include "confstore.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "hwkit/hwkit_version.h"
#include "logsink.h"
#include "msgbus.h"
#include "unit_process.h"

namespace hwkit {
namespace {

using testing::ElementsAre;
using unittest::FileExists;
using unittest::ReadWholeFile;
using unittest::RunCommand;

constexpr char kFakeBin[] = "/tmp/fakebin";

// The mode is set by chmod after writing, so the umask does not alter it and an existing file gets
// it too.
void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  std::ofstream(path, std::ios::trunc) << content;
  chmod(path.c_str(), mode);
}

// A stand-in for a command: records its arguments, a line per call, in
// /tmp/fakebin/NAME.calls, runs `body` and exits with `status`.
void FakeCommand(const std::string& name, int status, const std::string& body = "") {
  // The arguments are recorded before `body` runs, so a call shows up even when the body fails.
  // echo joins the arguments with blanks, so the record alone does not tell one argument
  // containing a blank from two.
  WriteFile(std::string(kFakeBin) + "/" + name,
            "#!/bin/sh\necho \"$@\" >> " + std::string(kFakeBin) + "/" + name + ".calls\n" + body +
                "\nexit " + std::to_string(status) + "\n",
            0755);
  unlink((std::string(kFakeBin) + "/" + name + ".calls").c_str());
}

std::string Calls(const std::string& name) {
  return ReadWholeFile(std::string(kFakeBin) + "/" + name + ".calls");
}

class FactoryOperations : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    mkdir(kFakeBin, 0755);
    setenv("PATH", (std::string(kFakeBin) + ":" + getenv("PATH")).c_str(), 1);
    // A writable /app of this test's own, for the files it ships.
    ASSERT_EQ(mount("tmpfs", "/app", "tmpfs", 0, "mode=0755"), 0);
    mkdir("/app/bin", 0755);
    rl_log_init("hwkit_factory_test", RL_LOG_DEBUG);
  }
};

TEST_F(FactoryOperations, RebootDarkensTheScreenThenRunsRebootForce) {
  SimBoardFixture board;
  FakeCommand("reboot", 0);
  ASSERT_EQ(RunCommand("command -v reboot").output, std::string(kFakeBin) + "/reboot\n")
      << "the stand-in must come first, or the sandbox itself would reboot";
  EXPECT_EQ(hwkit_reboot(), 0);
  EXPECT_EQ(Calls("reboot"), "-f\n");
  const int32_t dark[2] = {55000, 0};
  // ElementsAre fixes the order as well as the contents: backlight, power, reset, then the PWM
  // request with both words, and nothing besides.
  EXPECT_THAT(board.Requests(),
              ElementsAre(SimBoardFixture::IntRequest(kHxMisc, kSetLcdBacklightEnable, 0),
                          SimBoardFixture::IntRequest(kHxMisc, kSetLcdPowerEnable, 0),
                          SimBoardFixture::IntRequest(kHxMisc, kSetLcdReset, 0),
                          SimBoardFixture::Request(kHxMisc, kSetBacklightPwm, dark, sizeof dark)));
  EXPECT_EQ(hwkit_get_bklight(), 0);
  EXPECT_EQ(hwkit_reboot_v3s(), 0);
  // The record was not cleared in between, so the second reboot adds a line to the first.
  EXPECT_EQ(Calls("reboot"), "-f\n-f\n");
}

// Shared by the bus callback and the waiting test under `mutex`. An id of 0 means that nothing has
// arrived yet, which makes it the condition of the wait.
struct Inbox {
  std::mutex mutex;
  std::condition_variable arrived;
  int id = 0;
  int from = 0;
};

void Collect(IPC_MSG* msg, void* context) {
  auto* inbox = static_cast<Inbox*>(context);
  std::lock_guard<std::mutex> lock(inbox->mutex);
  inbox->id = msg->id;
  inbox->from = msg->from;
  inbox->arrived.notify_all();
}

// The test registers as the phone process itself, so the reboot request is delivered to its own
// callback.
TEST_F(FactoryOperations, SafeRebootAsksThePhoneProcess) {
  Inbox inbox;
  ipc_init();
  ASSERT_EQ(ipc_register(IPC_ID_PHONE), 0);
  ASSERT_EQ(ipc_run(Collect, &inbox), 0);
  EXPECT_EQ(hwkit_reboot_safe(), 0);
  std::unique_lock<std::mutex> lock(inbox.mutex);
  // Checking the id first covers a message that arrived before the wait began; the time limit
  // keeps a lost one from hanging the test.
  ASSERT_TRUE(inbox.arrived.wait_for(lock, std::chrono::seconds(5), [&] { return inbox.id; }));
  EXPECT_EQ(inbox.id, 7);
  EXPECT_EQ(inbox.from, IPC_ID_PHONE);
}

// Calls the plain names, which pass on to the _v3s functions. The suite's own /app holds no boot
// logo, so the copy to /dev/mtdblock9 is skipped.
TEST_F(FactoryOperations, FactoryMarkerFiles) {
  EXPECT_EQ(hwkit_app_to_factory(), 0);
  EXPECT_TRUE(FileExists("/data/app_factory"));
  EXPECT_EQ(hwkit_config_to_factory(), 0);
  EXPECT_TRUE(FileExists("/data/config_to_factory"));
  EXPECT_TRUE(FileExists("/data/config_factory"));
  EXPECT_TRUE(FileExists("/data/GuideAssitant"));
  EXPECT_EQ(hwkit_backup(), 0);
}

// The exit status of mkfs decides the result. The second FakeCommand clears the record of the
// failed call, so the one line left belongs to the successful run, and its being unchanged at the
// end shows that argument 1 is refused without starting mkfs.
TEST_F(FactoryOperations, FormattingReportsMkfsFailure) {
  FakeCommand("mkfs", 1);
  EXPECT_EQ(hwkit_format_tf_card(0), -1);
  FakeCommand("mkfs", 0);
  EXPECT_EQ(hwkit_format_tf_card_v3s(0), 0);
  EXPECT_EQ(Calls("mkfs"), "-t vfat /dev/block/mmcblk0p1\n");
  EXPECT_EQ(hwkit_format_tf_card(1), -1);
  EXPECT_EQ(Calls("mkfs"), "-t vfat /dev/block/mmcblk0p1\n");
}

// Without a real /dev/mtd4, a regular file takes its place: the path is accepted, yet the call
// must fail and leave all 0x20000 bytes as they were. A node that already existed is neither
// compared nor removed.
TEST_F(FactoryOperations, ConfigPartitionThatIsNoMtdDeviceIsNotErased) {
  const bool had = FileExists("/dev/mtd4");
  if (!had) WriteFile("/dev/mtd4", std::string(0x20000, 'x'));
  EXPECT_EQ(hwkit_fmt_config(), -1);
  if (!had) {
    EXPECT_EQ(ReadWholeFile("/dev/mtd4"), std::string(0x20000, 'x'));
    unlink("/dev/mtd4");
  }
}

class SdCardTest : public FactoryOperations {
 protected:
  void SetUp() override {
    // The card is mounted by the stand-in: it makes the mount point, and
    // unmounting takes the copy away with the card.
    FakeCommand("mount", 0, "mkdir -p /mnt/sdcard");
    FakeCommand("umount", 0, "rm -rf /mnt/sdcard/phone");
    // 10003 bytes is an odd length, so a copy made in even-sized chunks ends with a partial one,
    // and the last three bytes differ from the rest.
    WriteFile("/app/bin/phone", std::string(10000, 'p') + "end");
    WriteFile("/tmp/sd.img", "card");
  }
};

TEST_F(SdCardTest, CopiesComparesAndUnmounts) {
  EXPECT_EQ(hwkit_sdcard_test("/tmp/sd.img"), 1);
  EXPECT_EQ(Calls("mount"), "-t vfat /tmp/sd.img /mnt/sdcard/\n");
  EXPECT_EQ(Calls("umount"), "/mnt/sdcard/\n");
}

TEST_F(SdCardTest, NoCardOrACopyLeftBehind) {
  // 0 means no card, as opposed to -1 for a failed test; for a missing path or null, mount is not
  // even started.
  EXPECT_EQ(hwkit_sdcard_test("/tmp/no-such-card"), 0);
  EXPECT_EQ(hwkit_sdcard_test(nullptr), 0);
  EXPECT_EQ(Calls("mount"), "");
  // This umount reports success but leaves the copy in place, so the file still found afterwards
  // has to turn the result into -1.
  FakeCommand("umount", 0);
  EXPECT_EQ(hwkit_sdcard_test("/tmp/sd.img"), -1);
  // 32 is mount's own exit status for a failed mount; the card exists, so the result is -1 and not
  // 0.
  FakeCommand("mount", 32);
  EXPECT_EQ(hwkit_sdcard_test("/tmp/sd.img"), -1);
}

TEST_F(SdCardTest, DevicePathReachesMountAsOneArgument) {
  // Were the name given to a shell, the stand-in reboot would record a call.
  FakeCommand("reboot", 0);
  const std::string odd = "/tmp/sd img;reboot $(reboot)";
  WriteFile(odd, "card");
  EXPECT_EQ(hwkit_sdcard_test(odd.c_str()), 1);
  EXPECT_EQ(Calls("mount"), "-t vfat " + odd + " /mnt/sdcard/\n");
  EXPECT_EQ(Calls("reboot"), "");
  // A relative path could read as one of mount's options.
  ASSERT_EQ(chdir("/tmp"), 0);
  WriteFile("/tmp/-obind", "card");
  FakeCommand("mount", 0, "mkdir -p /mnt/sdcard");
  // After the chdir this name does exist as a file, so the refusal is due to its form; a missing
  // card would give 0.
  EXPECT_EQ(hwkit_sdcard_test("-obind"), -1);
  EXPECT_EQ(Calls("mount"), "");
}

TEST_F(FactoryOperations, TestResultOfThePhoneSettings) {
  char result[32] = "";
  EXPECT_EQ(hwkit_get_test_result(result, sizeof result), -1);
  ASSERT_EQ(RunCommand("mkdir -p /config/Phone/General").exit_code, 0);
  // The first TestResult line wins over the second. Blanks and the carriage return are trimmed,
  // while the semicolon and what follows it stay part of the value.
  WriteFile("/config/Phone/General/Setting.conf",
            "[General]\nLanguage=en\nTestResult = PASS;DateTime:20240229 \r\nTestResult=2\n");
  EXPECT_EQ(hwkit_get_test_result(result, sizeof result), 0);
  EXPECT_STREQ(result, "PASS;DateTime:20240229");
  EXPECT_EQ(hwkit_get_test_result(nullptr, 32), -1);
}

TEST_F(FactoryOperations, SoftwareVersionAndVendor) {
  char version[64] = "";
  EXPECT_EQ(hwkit_get_sw_version(version, sizeof version), -1);
  // Mtd2Version comes first to show that the value is picked by key and not by position.
  WriteFile("/app/version.conf", "[Version]\nMtd2Version=2.0.0.1\nRomVersion= 1.0.2.33 \n");
  EXPECT_EQ(hwkit_get_sw_version(version, sizeof version), 0);
  EXPECT_STREQ(version, "1.0.2.33");
  EXPECT_EQ(hwkit_get_sw_version(nullptr, 64), -1);
  char vendor[HWKIT_VENDOR_SIZE];
  EXPECT_EQ(hwkit_get_vendor(vendor), 0);
  EXPECT_STREQ(vendor, "Halvex");
}

TEST_F(FactoryOperations, HardwareVersionOfTheBoard) {
  SimBoardFixture board;
  char version[HWKIT_HW_VERSION_SIZE] = "x";
  // Success with an empty string is how missing board data shows, so a caller has to look at the
  // text as well as the result.
  EXPECT_EQ(hwkit_get_hw_version(version), 0);
  EXPECT_STREQ(version, "") << "no hardware id";
  EXPECT_EQ(hwkit_is_lowconfigver(nullptr), 0);
  board.Write(kHardwareIdFile, "8\n");
  EXPECT_EQ(hwkit_get_hw_version(version), 0);
  EXPECT_STREQ(version, "") << "no MCU version";
  board.Write(kMcuVersionFile, "1179700\n");  // 0x120034
  EXPECT_EQ(hwkit_get_hw_version(version), 0);
  EXPECT_STREQ(version, "212.0.52.8.18.0.0.0");
  // Null makes the call use the board's own version, and so does the empty string below. Hardware
  // id 8 has bit 3 set, hence low configuration and no relay; id 7 lacks it, hence an RTC.
  EXPECT_EQ(hwkit_is_lowconfigver(nullptr), 1);
  EXPECT_EQ(hwkit_with_relay(""), 0);
  board.Write(kHardwareIdFile, "7\n");
  EXPECT_EQ(hwkit_with_rtc(nullptr), 1);
}

TEST_F(FactoryOperations, BuiltinKeyIsASettingAndNeverLogged) {
  unittest::SyslogWatch log;
  const std::string shipped = KeyInForce("");
  char key[16];
  EXPECT_EQ(hwkit_get_builtin_key(key, sizeof key), 0);
  EXPECT_EQ(key, shipped);
  EXPECT_EQ(std::string(getstring1()) + getstring2() + getstring3(), shipped);
  // Four bytes take three characters and the terminator; a cut key still returns 0.
  char cut[4];
  EXPECT_EQ(hwkit_get_builtin_key(cut, sizeof cut), 0);
  EXPECT_STREQ(cut, shipped.substr(0, 3).c_str());

  // The setting is read again on each call, so a new one applies at once. Its ten characters are
  // split 3, 3 and 4 over the three getstring calls.
  ASSERT_EQ(cfg_set_string(kBuiltinKeyConfigId, kBuiltinKeyKeyId, "Zq8Wm3Lp0X"), 0);
  EXPECT_EQ(hwkit_get_builtin_key(key, sizeof key), 0);
  EXPECT_STREQ(key, "Zq8Wm3Lp0X");
  EXPECT_STREQ(getstring1(), "Zq8");
  EXPECT_STREQ(getstring2(), "Wm3");
  EXPECT_STREQ(getstring3(), "Lp0X");
  ASSERT_EQ(cfg_set_string(kBuiltinKeyConfigId, kBuiltinKeyKeyId, "short"), 0);
  EXPECT_EQ(hwkit_get_builtin_key(key, sizeof key), 0);
  EXPECT_EQ(key, shipped);
  EXPECT_EQ(hwkit_get_builtin_key(nullptr, 16), -1);

  // The version line serves as an end marker: once it has arrived, the log written before it can
  // be searched for either key.
  hwkit_show_version();
  ASSERT_TRUE(log.WaitForLine("Init libhwkit, Version 1.0.0.219, Build at"));
  const std::string text = log.NewText();
  EXPECT_EQ(text.find(shipped), std::string::npos);
  EXPECT_EQ(text.find("Zq8Wm3Lp0X"), std::string::npos);
}

}  // namespace
}  // namespace hwkit
