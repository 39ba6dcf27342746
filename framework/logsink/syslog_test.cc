// Lines in the system log (/dev/log served by the sandbox's syslogd writing
// /var/log/messages) and the mirror set-up from /data/debug_file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "logsink.h"
#include "veth_pair.h"

namespace logsink_test {
using namespace unittest;
namespace {

constexpr char kMessages[] = "/var/log/messages";
constexpr char kDebugFile[] = "/data/debug_file";
constexpr char kEnvConf[] = "/tmp/env.conf";
constexpr char kName[] = "syslogtest";

// Reads the whole log afresh on each call. A file that can't be opened gives an empty string, so a
// missing log looks the same as a log without the text.
std::string Messages() {
  std::ifstream in(kMessages);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the log holds `text`; true when it does.
bool AppearsInLog(const std::string& text) {
  // The log daemon writes the file in its own time, so a line may show up after the logging call
  // has returned. 100 tries with 20 ms pauses give it about two seconds.
  for (int i = 0; i < 100; ++i) {
    if (Messages().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Builds the start of a line as the library should write it. The thread id is that of the caller,
// so call this on the thread that logged the line.
std::string Prefix(int level) {
  return std::string(kName) + " pid" + std::to_string(getpid()) + ",tid" +
         std::to_string(syscall(SYS_gettid)) + ",l" + std::to_string(level) + ": ";
}

class SyslogTest : public ::testing::Test {
 protected:
  // The name is set once for the suite, while TearDown calls rl_log_deinit after each test. Later
  // tests still expect kName in their lines, so the name has to outlast that call.
  static void SetUpTestSuite() { rl_log_init(kName, RL_LOG_INFO); }
  void SetUp() override {
    ASSERT_EQ(access("/dev/log", F_OK), 0) << "no /dev/log: run in the unit sandbox";
    rl_log_reset_level(RL_LOG_INFO);
  }
  void TearDown() override {
    rl_log_deinit();
    // Both files are read by the mirror set-up and would otherwise steer the next test. The first
    // check of MirrorSetUpStopsWhenTheDebugFileSaysSo needs the debug file to be absent.
    unlink(kDebugFile);
    unlink(kEnvConf);
  }
};

TEST_F(SyslogTest, LineCarriesNamePidTidLevelAndOnlyWrittenLevelsAppear) {
  rl_log_debug("hidden debug line %d", 1);
  rl_log_info("info line %d", 2);
  rl_log_err("error line %d", 3);
  ASSERT_TRUE(AppearsInLog(Prefix(RL_LOG_INFO) + "info line 2"));
  ASSERT_TRUE(AppearsInLog(Prefix(RL_LOG_ERR) + "error line 3"));
  // The debug line was logged before the two that have now appeared, so its absence means it was
  // dropped and is not merely late.
  EXPECT_EQ(Messages().find("hidden debug line"), std::string::npos);
}

TEST_F(SyslogTest, MirrorSetUpStopsWhenTheDebugFileSaysSo) {
  EXPECT_EQ(rl_log_mirror_from_debug_file(kName), -1);
  EXPECT_TRUE(AppearsInLog("rl_log_mirror_from_debug_file:debug file no exsit!!!normal quit!!!"));

  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the set-up reads it.
  std::ofstream(kDebugFile) << "[LOGSERVER]\nenable=0\n";
  EXPECT_EQ(rl_log_mirror_from_debug_file(kName), -1);
  EXPECT_TRUE(AppearsInLog("rl_log_mirror_from_debug_file:logserver no enable!!!normal quit!!!"));

  // The listed name syslogtest2 begins with this unit's name, so a plain substring search would
  // accept it. The refusal shows that a whole list entry has to match.
  std::ofstream(kDebugFile) << "[LOGSERVER]\nenable=1\nprocess=phone,syslogtest2\n";
  EXPECT_EQ(rl_log_mirror_from_debug_file(kName), -1);
  EXPECT_TRUE(
      AppearsInLog("rl_log_mirror_from_debug_file:pszName(syslogtest) not in "
                   "szProcess(phone,syslogtest2)!!!normal quit!!!"));
}

// Enabled and listed: the mirror opens on br0 to the server MAC with the
// unit's own MAC as source; lines reach the server's end of the link.
TEST_F(SyslogTest, MirrorSetUpOpensTheChannelOnTheBridge) {
  std::optional<std::string> refused = EnsureVethPair();
  ASSERT_FALSE(refused) << *refused;
  refused = EnsureBridge("br0", kEndA);
  ASSERT_FALSE(refused) << *refused;
  // The receiving socket is opened before anything is mirrored, so the frame can't pass before
  // someone listens.
  PacketSocket server(kEndB, RL_LOG_MIRROR_ETHER_TYPE);
  ASSERT_TRUE(server.ok());
  std::ofstream(kEnvConf) << "HWA_0 " << kMacA << "\n";
  std::ofstream(kDebugFile) << "[LOGSERVER]\nenable=1\nmac=" << kMacB
                            << "\nprocess=phone,syslogtest\n";

  ASSERT_EQ(rl_log_mirror_from_debug_file(kName), 0);
  EXPECT_TRUE(
      AppearsInLog("rl_log_mirror_from_debug_file:szLocalMac(02:00:00:00:00:0a) "
                   "szLogServerMac(02:00:00:00:00:0b) pszName(syslogtest)"));
  rl_log_info("over the bridge");
  std::string line = Prefix(RL_LOG_INFO) + "over the bridge";
  // The frame holds destination, source, type and then the text. The + 1 takes in the string's
  // terminating zero, which is sent as well.
  EXPECT_EQ(server.Receive(), Frame(kMacBytesB, kMacBytesA, RL_LOG_MIRROR_ETHER_TYPE,
                                    Bytes(line.c_str(), line.c_str() + line.size() + 1)));
  EXPECT_TRUE(AppearsInLog(line));
}

}  // namespace
}  // namespace logsink_test
