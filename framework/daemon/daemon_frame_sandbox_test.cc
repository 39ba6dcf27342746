// A daemon on the frame, started inside the unit sandbox and driven over the bus.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "confstore.h"
#include "msgbus.h"
#include "unit_process.h"
#include "veth_pair.h"

namespace {

using unittest::FileExists;
using unittest::ReadWholeFile;
using unittest::RunCommand;
using unittest::SyslogWatch;
using unittest::UnitProcess;
using unittest::WaitUntil;

// The bus id Send addresses; the memory record must name it both as sender and as param1.
constexpr int kProbeId = 9;
// The test listens where the memory records go.
constexpr int kTestId = IPC_ID_MEMCOLLECT;

// Collect fills this while a test polls it, so both sides hold the mutex for each access.
struct Received {
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> messages;
};
Received g_received;

// Keeps the message as raw bytes, header included, so that a test can check header fields by their
// position.
void Collect(IPC_MSG* msg, void*) {
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(msg);
  std::lock_guard<std::mutex> lock(g_received.mutex);
  g_received.messages.emplace_back(raw, raw + msg->len);
}

// The probe's socket may still be the one a previous probe left behind.
bool Send(int id, int param1 = 0, int param2 = 0) {
  return WaitUntil([&] { return ipc_send(kProbeId, id, param1, param2, nullptr, 0) == 0; });
}

class DaemonFrameTest : public ::testing::Test {
 protected:
  // The receiver is registered once for the suite, which is why the messages land in a global and
  // not in the fixture.
  static void SetUpTestSuite() {
    ipc_register(kTestId);
    ASSERT_EQ(ipc_run(Collect, nullptr), 0);
  }
  // Tests here create the marker file and change the stored level; both are put back so that no
  // test depends on the one before.
  void SetUp() override {
    unlink("/data/debug_file");
    RunCommand("cfgtool set 26 160 6");
  }

  // Returns once the probe has answered a barrier, so its start-up is over and it takes messages.
  // A failed barrier marks the test as failed but still returns the process.
  std::unique_ptr<UnitProcess> StartProbe(std::vector<std::string> args = {}) {
    args.insert(args.begin(), FRAME_PROBE);
    auto probe = std::make_unique<UnitProcess>(args);
    EXPECT_TRUE(Barrier()) << "probe did not start";
    return probe;
  }

  // Everything the probe was sent before has been handled and logged once the
  // barrier's emergency line, shown at every level, is in the log.
  bool Barrier() {
    // A fresh number each time keeps the line of an earlier barrier from ending this wait.
    int number = ++barriers_;
    return Send(0x7F0002, number) &&
           log_.WaitForLine("frameprobe barrier " + std::to_string(number)).has_value();
  }

  SyslogWatch log_;
  int barriers_ = 0;
};

TEST_F(DaemonFrameTest, BannerAndLinesCarryNamePidTidAndLevel) {
  auto probe = StartProbe({"-l", "6"});
  auto banner = log_.WaitForLine("Init frameprobe, Version 1.0.0.1, Build at ");
  ASSERT_TRUE(banner);
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(*banner, m, std::regex(R"(frameprobe pid(\d+),tid(\d+),l6: Init )")))
      << *banner;
  // On Linux the main thread's tid equals the pid, so both numbers must match the process.
  EXPECT_EQ(std::stoi(m[1]), probe->pid());
  EXPECT_EQ(std::stoi(m[2]), probe->pid());  // the main thread

  ASSERT_TRUE(Send(0x100, 1, 2));
  // Length 20 is the bare header, as Send passes no data.
  auto line = log_.WaitForLine("frameprobe got 0x100 p1 1 p2 2 len 20");
  ASSERT_TRUE(line);
  EXPECT_TRUE(std::regex_search(*line, std::regex(R"(frameprobe pid\d+,tid\d+,l6: )")));
}

TEST_F(DaemonFrameTest, LevelComesFromTheOptionElseTheSettingAndMessage8ChangesIt) {
  // The info and debug fields say which of the probe's two lines must show: level 5 hides both, 6
  // shows the first, 7 shows both.
  struct Case {
    std::vector<std::string> args;
    const char* setting;
    bool info, debug;
  } cases[] = {
      {{}, "6", true, false},  // the shipped default
      {{}, "7", true, true},   // cfgtool set 26 160 7
      {{"-l", "7"}, "6", true, true}, {{"-l", "5"}, "7", false, false},
      {{"-l"}, "7", false, false},  // missing word: level 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("setting ") + c.setting + ", " + std::to_string(c.args.size()) +
                 " args");
    ASSERT_EQ(RunCommand(std::string("cfgtool set 26 160 ") + c.setting).exit_code, 0);
    auto probe = StartProbe(c.args);
    ASSERT_TRUE(Send(0x200));
    // The barrier is logged after the lines for 0x200, so a count of zero below means the line was
    // held back, not late.
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(log_.LinesWith("frameprobe got 0x200 ").size(), c.info ? 1u : 0u);
    EXPECT_EQ(log_.LinesWith("frameprobe debug 0x200").size(), c.debug ? 1u : 0u);

    // Whatever level the case began with, this sets 7, so the debug line for 0x201 must appear.
    ASSERT_TRUE(Send(8, 7));  // taken at once on the reader thread
    ASSERT_TRUE(Send(0x201));
    EXPECT_TRUE(log_.WaitForLine("frameprobe debug 0x201"));
    // The next case sends the same message ids, so this probe goes and the log is marked before
    // lines are counted again.
    probe.reset();
    log_.Mark();
  }
}

TEST_F(DaemonFrameTest, Sigusr1DumpsTheProcessListAndExitsZero) {
  // An old dump would satisfy the check at the end even if this probe wrote none.
  unlink("/tmp/frameprobe_exit");
  auto probe = StartProbe();
  ASSERT_TRUE(probe->Signal(SIGUSR1));
  auto status = probe->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(
      log_.WaitForLine("Catch a signal SIGUSR1, thread id " + std::to_string(probe->pid()) + "."));
  EXPECT_NE(ReadWholeFile("/tmp/frameprobe_exit").find("frame_probe"), std::string::npos);
}

TEST_F(DaemonFrameTest, CrashSignalIsCaughtUnlessTheDebugMarkerExists) {
  unlink("/tmp/frameprobe_exit");
  {
    auto probe = StartProbe();
    ASSERT_TRUE(probe->Signal(SIGSEGV));
    auto status = probe->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(log_.WaitForLine("Catch a signal SIGSEGV, thread id "));
    EXPECT_TRUE(FileExists("/tmp/frameprobe_exit"));
  }
  // The second half checks that no dump and no caught-signal line appear, so the traces of the
  // first half must go first.
  unlink("/tmp/frameprobe_exit");
  ASSERT_EQ(RunCommand("touch /data/debug_file").exit_code, 0);
  log_.Mark();
  auto probe = StartProbe();
  ASSERT_TRUE(probe->Signal(SIGSEGV));
  auto status = probe->WaitExit();
  ASSERT_TRUE(status);
  // With the marker present the signal itself ends the process, where the first half saw a normal
  // exit with status 0.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV);
  EXPECT_TRUE(log_.LinesWith("Catch a signal SIGSEGV").empty());
  EXPECT_FALSE(FileExists("/tmp/frameprobe_exit"));
}

TEST_F(DaemonFrameTest, KillSelfNoticeIsOnlyLoggedAndTheQuitFlagEndsInOrder) {
  auto probe = StartProbe();
  ASSERT_TRUE(Send(3));
  EXPECT_TRUE(log_.WaitForLine("This is not error. Frameprobe process receives kill_self msg"));
  // The probe must still be running to take this message, which shows that message 3 did not end
  // it.
  ASSERT_TRUE(Send(0x7F0001));
  auto status = probe->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(log_.WaitForLine("This is not error. Frameprobe process quit normally"));
  EXPECT_TRUE(log_.LinesWith("frameprobe got 0x3 ").empty());  // taken by the frame
}

TEST_F(DaemonFrameTest, MemoryReporterAnswersTheFrameMessages) {
  auto probe = StartProbe();
  EXPECT_TRUE(log_.WaitForLine(",rlmemsentry_init:160,process start,rss:"));

  ASSERT_TRUE(Send(0x420002));
  auto line = log_.WaitForLine("IPCread_thread,ipc_handle:");
  ASSERT_TRUE(line);
  EXPECT_TRUE(std::regex_search(*line, std::regex(R"(,ipc,rss:[1-9]\d*\(KB\),malloc:)"))) << *line;

  {
    std::lock_guard<std::mutex> lock(g_received.mutex);
    // Emptied before the request, so that the first message found afterwards is the answer to it.
    g_received.messages.clear();
  }
  ASSERT_TRUE(Send(0x420003));
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::mutex> lock(g_received.mutex);
    return !g_received.messages.empty();
  }));
  std::vector<uint8_t> record;
  {
    std::lock_guard<std::mutex> lock(g_received.mutex);
    record = g_received.messages.front();
  }
  ASSERT_EQ(record.size(), 36u);  // 20-byte header and the 16-byte memory record
  int32_t header[5], words[4];
  // Copying into int arrays avoids reading the byte buffer through a pointer of another type. Five
  // words cover the 20-byte header, and the four after it the record.
  memcpy(header, record.data(), sizeof header);
  memcpy(words, record.data() + 20, sizeof words);
  EXPECT_EQ(header[1], 0x420003);
  EXPECT_EQ(header[2], kProbeId);  // from
  EXPECT_EQ(header[3], kProbeId);  // param1: the program's bus id
  EXPECT_GT(words[3], 0);          // resident KiB

  // Turn counting is off until message 0x420004 enables it; then every
  // fifteenth batch of the message thread writes a "timer" line.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(Barrier());
  EXPECT_TRUE(log_.LinesWith(",Run:").empty());
  ASSERT_TRUE(Send(0x420004, 1));
  // Each barrier waits for its own log line before the next is sent, so the messages cannot share
  // a batch and fifteen of them make fifteen turns.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(Barrier());
  EXPECT_TRUE(log_.WaitForLine("msg_handle,Run:"));
  EXPECT_EQ(log_.LinesWith(",timer,rss:").size(), 1u);
}

TEST_F(DaemonFrameTest, Message420005OpensTheRawLogChannelOnTheInterface) {
  // What the probe sends on eth0 comes out at eth0peer, the other end of the pair, where the test
  // listens.
  ASSERT_EQ(RunCommand("/usr/sbin/ip link add eth0 type veth peer name eth0peer && "
                       "/usr/sbin/ip link set eth0 up && /usr/sbin/ip link set eth0peer up")
                .exit_code,
            0);
  // This stored address is the one expected below as the source of the frame.
  ASSERT_EQ(RunCommand("cfgtool set 29 16 02:00:00:00:00:0e").exit_code, 0);
  unittest::PacketSocket peer("eth0peer", 0xF123);
  ASSERT_TRUE(peer.ok());
  auto probe = StartProbe();
  ASSERT_TRUE(Send(0x420005));
  ASSERT_TRUE(Send(0x300));
  std::optional<unittest::Bytes> frame;
  std::string payload;
  // Other log lines may come over the channel first, so frames are skipped until the wanted text
  // arrives or Receive gives nothing.
  while (payload.find("frameprobe got 0x300") == std::string::npos) {
    frame = peer.Receive();
    if (!frame) break;
    // The first 14 bytes are the Ethernet header: 6 for the destination, 6 for the source and 2
    // for the type.
    payload.assign(frame->begin() + 14, frame->end());
  }
  // Must stop the test here: if the loop ended without a frame, the optional is empty and the
  // lines below would dereference it.
  ASSERT_NE(payload.find("frameprobe got 0x300"), std::string::npos);
  EXPECT_EQ(unittest::Bytes(frame->begin(), frame->begin() + 6), unittest::kBroadcast);
  EXPECT_EQ(unittest::Bytes(frame->begin() + 6, frame->begin() + 12),
            (unittest::Bytes{0x02, 0, 0, 0, 0, 0x0e}));
}

}  // namespace
