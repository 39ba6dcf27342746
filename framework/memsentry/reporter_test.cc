// The memory reporter inside the unit sandbox: its log lines in the unit's
// log, its record on the bus, its test-bench switch and its exported names.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_sysinfo.h"
#include "confstore.h"
#include "logsink.h"
#include "msgbus.h"
#include "rlmemsentry.h"
#include "unit_process.h"
#include "veth_pair.h"

namespace {

using Bytes = std::vector<uint8_t>;
using unittest::SyslogWatch;

constexpr char kThreadName[] = "memtest_main";
constexpr int kOwnBusId = IPC_ID_LINKWARDEN;

// On the main thread this equals the process id, which is what the reporter needs to find the
// memory of this process.
int Tid() {
  return static_cast<int>(syscall(SYS_gettid));
}

class ReporterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rl_log_init("memtest", RL_LOG_DEBUG);
    // The kernel keeps at most 15 characters of a thread name. This one has 12, so the memory line
    // shows it in full.
    prctl(PR_SET_NAME, kThreadName, 0, 0, 0);
  }

  void SetUp() override {
    // Each test gets its own reporter and not the process-wide one, so level and counters start at
    // zero whatever ran before.
    reporter_ = rlmemsentry_create();
    ASSERT_NE(reporter_, nullptr);
  }
  void TearDown() override { rlmemsentry_release(reporter_); }

  // Everything logged so far has reached the log.
  void Settle() {
    // The number makes each marker in a test different, so an earlier one can't satisfy the wait.
    // Once the marker is in the log, the lines logged before it are there too, and a missing line
    // is really missing.
    const std::string marker = "settled " + std::to_string(++settles_);
    rl_log_err("%s", marker.c_str());
    ASSERT_TRUE(log_.WaitForLine(marker));
  }

  // Memory lines written for `function` since the test began.
  std::vector<std::string> MemoryLines(const std::string& function) {
    Settle();
    // The comma and colon fence the name in, so only the function field matches and not a longer
    // name or the text.
    return log_.LinesWith("," + function + ":");
  }

  void Turns(int index, const char* function, int count) {
    // The line number is always 77, which the patterns below rely on.
    for (int i = 0; i < count; ++i) reporter_->print_memory_ontimer(reporter_, index, function, 77);
  }

  rlmemsentry_t* reporter_ = nullptr;
  SyslogWatch log_;
  int settles_ = 0;
};

TEST_F(ReporterTest, FifteenthTurnWritesTheLineOnlyWhileEnabled) {
  // The real thread id gives a resident size above zero, which the pattern below demands.
  // Reporting stays off after this call because the unit is not on the test bench.
  reporter_->rlmemsentry_init(reporter_, Tid(), kOwnBusId);
  Turns(2, "LoopA", 7);  // not counted while off
  EXPECT_TRUE(MemoryLines("LoopA").empty());

  reporter_->set_loglevel(reporter_, 1);
  EXPECT_TRUE(log_.WaitForLine("set_loglevel at :1"));
  // Had the 7 earlier turns counted, these 14 would make 21 and a line would have been written at
  // the fifteenth.
  Turns(2, "LoopA", 14);
  EXPECT_TRUE(MemoryLines("LoopA").empty()) << "counted while off";
  Turns(2, "LoopA", 1);
  std::vector<std::string> lines = MemoryLines("LoopA");
  ASSERT_EQ(lines.size(), 1u);
  // Resident memory has to be nonzero, while the three allocator figures are expected to be 0 in
  // this unit. The $ makes sure nothing follows them.
  EXPECT_TRUE(std::regex_search(
      lines[0], std::regex(std::string(kThreadName) +
                           R"(,LoopA:77,timer,rss:[1-9]\d*\(KB\),malloc:\[total\]:0,\[used\]:0,)"
                           R"(\[free\]:0$)")))
      << lines[0];
  Turns(2, "LoopA", 15);
  EXPECT_EQ(MemoryLines("LoopA").size(), 2u) << "the count starts again";

  reporter_->set_loglevel(reporter_, 0);
  // A full round of turns while switched off must leave the count at the two earlier lines.
  Turns(2, "LoopA", 15);
  EXPECT_EQ(MemoryLines("LoopA").size(), 2u);
}

TEST_F(ReporterTest, CountersOfDifferentIndexesAreIndependent) {
  reporter_->set_loglevel(reporter_, 1);
  Turns(3, "LoopC", 14);
  // With one shared counter, the 28 turns of both loops would have passed fifteen and written a
  // line.
  Turns(4, "LoopD", 14);
  Turns(-1, "LoopE", 15);
  // These are the first indexes outside the range on either side, -1 and 10. Fifteen turns each
  // would be enough for a line if they were counted.
  Turns(RLMEMSENTRY_TIMERS, "LoopE", 15);
  EXPECT_TRUE(MemoryLines("LoopC").empty());
  EXPECT_TRUE(MemoryLines("LoopD").empty());
  Turns(3, "LoopC", 1);
  EXPECT_EQ(MemoryLines("LoopC").size(), 1u);
  EXPECT_TRUE(MemoryLines("LoopD").empty());
  Turns(4, "LoopD", 1);
  EXPECT_EQ(MemoryLines("LoopD").size(), 1u);
  EXPECT_TRUE(MemoryLines("LoopE").empty()) << "indexes outside 0..9 are ignored";
}

TEST_F(ReporterTest, ConditionalLinesFollowTheLevelAndLevel0AlwaysWrites) {
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    // Starts a new stretch of log for each level; otherwise the second round would also find the
    // first round's ipc_handle line and count two.
    log_.Mark();
    reporter_->set_loglevel(reporter_, level);
    reporter_->print_memory(reporter_, "fnPlain", 1);
    reporter_->print_memory_pre(reporter_, "before", "fnPre", 2);
    reporter_->print_memory_msgid(reporter_, 0x420002, "fnMsgid", 3);
    reporter_->print_memory_level0(reporter_, "ipc", "ipc_handle", 4);
    const size_t expected = level == 0 ? 0 : 1;
    std::vector<std::string> plain = MemoryLines("fnPlain");
    std::vector<std::string> pre = MemoryLines("fnPre");
    std::vector<std::string> msgid = MemoryLines("fnMsgid");
    std::vector<std::string> always = MemoryLines("ipc_handle");
    ASSERT_EQ(plain.size(), expected);
    ASSERT_EQ(pre.size(), expected);
    ASSERT_EQ(msgid.size(), expected);
    ASSERT_EQ(always.size(), 1u);
    EXPECT_NE(always[0].find(",ipc_handle:4,ipc,rss:"), std::string::npos);
    if (level == 1) {
      // The empty text leaves two commas side by side.
      EXPECT_NE(plain[0].find(",fnPlain:1,,rss:"), std::string::npos);
      EXPECT_NE(pre[0].find(",fnPre:2,before,rss:"), std::string::npos);
      EXPECT_NE(msgid[0].find(",fnMsgid:3,msgid:0x420002,rss:"), std::string::npos);
    }
  }
}

TEST_F(ReporterTest, InitAndReleaseLogTheProcess) {
  rlmemsentry_t* other = rlmemsentry_create();
  ASSERT_NE(other, nullptr);
  // This process id is not in use in the unit, so the resident size reads 0 and the line is still
  // written. The level is 0 here, which shows that the start line doesn't depend on it.
  other->rlmemsentry_init(other, 4242, 6);
  std::vector<std::string> start = MemoryLines("rlmemsentry_init");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_NE(start[0].find(",rlmemsentry_init:160,process start,rss:0(KB)"), std::string::npos)
      << "no process 4242 in the unit: " << start[0];
  rlmemsentry_release(other);
  EXPECT_TRUE(log_.WaitForLine("[pid]:4242, process stop"));
}

TEST_F(ReporterTest, NullReporterIsIgnoredByEveryOperation) {
  // The slots are taken from a live reporter, and only the self argument is null.
  reporter_->rlmemsentry_init(nullptr, 1, 2);
  reporter_->set_loglevel(nullptr, 1);
  reporter_->print_memory_level0(nullptr, "t", "fnNull", 1);
  reporter_->print_memory(nullptr, "fnNull", 1);
  reporter_->print_memory_pre(nullptr, "t", "fnNull", 1);
  reporter_->print_memory_msgid(nullptr, 1, "fnNull", 1);
  reporter_->print_memory_ontimer(nullptr, 1, "fnNull", 1);
  EXPECT_EQ(reporter_->send_memory(nullptr), -1);
  rlmemsentry_release(nullptr);
  EXPECT_TRUE(MemoryLines("fnNull").empty());
}

TEST(ReporterSingletonTest, OneReporterPerProcessUntilReleased) {
  rlmemsentry_t* first = rlmemsentry_get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(rlmemsentry_get(), first);
  rlmemsentry_release(first);
  rlmemsentry_t* second = rlmemsentry_get();
  ASSERT_NE(second, nullptr);
  // The level is checked and not the address, because the allocator may hand the freed memory out
  // again and both pointers could then be equal.
  EXPECT_EQ(second->level, 0);
  rlmemsentry_release(second);
}

// The reporter's test-bench switch turns reporting on and mirrors the lines
// on eth0 (here one end of a veth pair, renamed) to the log server.
class TestBenchTest : public ReporterTest {
 protected:
  void TearDown() override {
    unlink("/config/basictest.sh");
    // The flag and the script are kept outside the reporter, so without this clean-up reporters in
    // later tests could start with reporting on.
    cfg_set_int(CFG_ID_STATUS, 192, 0);
    // This override replaces the base method, so it has to be called by hand to release the
    // reporter.
    ReporterTest::TearDown();
  }
};

TEST_F(TestBenchTest, SwitchNeedsTheWatcherFlagAndTheScript) {
  // Reporting needs the flag to be exactly 1 and the script to exist. The last case shows that
  // another nonzero value, 2, is not enough.
  const struct {
    int watcher;
    bool script;
    bool enabled;
  } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}, {2, true, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(cfg_set_int(CFG_ID_STATUS, 192, c.watcher), 0);
    if (c.script) {
      std::ofstream("/config/basictest.sh") << "#!/bin/sh\n";
    } else {
      // The case before may have left the script behind, so its absence has to be made.
      unlink("/config/basictest.sh");
    }
    // A new reporter for each case is needed because initialising never lowers the level; the 1
    // from the first case would stay for the rest.
    rlmemsentry_t* reporter = rlmemsentry_create();
    reporter->rlmemsentry_init(reporter, Tid(), kOwnBusId);
    EXPECT_EQ(reporter->level, c.enabled ? 1 : 0) << c.watcher << " " << c.script;
    rlmemsentry_release(reporter);
  }
}

TEST_F(TestBenchTest, OnTheBenchLinesReachTheLogServer) {
  std::optional<std::string> refused = unittest::EnsureVethPair();
  ASSERT_FALSE(refused) << *refused;
  // The bench channel works on eth0, so this end of the pair takes that name. It is taken down for
  // the rename and brought up again afterwards.
  ASSERT_EQ(unittest::RunCommand("/usr/sbin/ip link set va down && /usr/sbin/ip link set va "
                                 "name eth0 && /usr/sbin/ip link set eth0 up")
                .exit_code,
            0);
  unittest::PacketSocket server(unittest::kEndB, RL_LOG_MIRROR_ETHER_TYPE);
  ASSERT_TRUE(server.ok());
  ASSERT_EQ(cfg_set_int(CFG_ID_STATUS, 192, 1), 0);
  // This stored address is the one expected as the source of the frames below.
  ASSERT_EQ(cfg_set_string(CFG_ID_STATUS, 16, unittest::kMacA), 0);
  std::ofstream("/config/basictest.sh") << "#!/bin/sh\n";

  reporter_->rlmemsentry_init(reporter_, Tid(), kOwnBusId);
  EXPECT_EQ(reporter_->level, 1);
  // Exactly one full count, so a single timer line is due.
  Turns(0, "LoopBench", RLMEMSENTRY_TIMER_TURNS);
  bool seen = false;
  // Other lines, such as the start line, can arrive first. Every frame up to the wanted one must
  // carry the right addresses, and the loop ends without success once nothing more arrives.
  while (std::optional<Bytes> frame = server.Receive()) {
    // The Ethernet header takes 14 bytes: 6 for the destination, 6 for the source and 2 for the
    // type. The text starts after it.
    ASSERT_GT(frame->size(), 14u);
    EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 6), unittest::kBroadcast);
    EXPECT_EQ(Bytes(frame->begin() + 6, frame->begin() + 12), unittest::kMacBytesA);
    std::string payload(frame->begin() + 14, frame->end());
    if (payload.find(",LoopBench:77,timer,rss:") != std::string::npos) {
      seen = true;
      break;
    }
  }
  EXPECT_TRUE(seen);
}

// The collector's side: a process registered as 221 that passes every
// message it gets, byte for byte, through a pipe.
class Collector {
 public:
  Collector() {
    if (pipe(pipe_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_[0]);
      ipc_register(RLMEMSENTRY_COLLECTOR_ID);
      if (ipc_run(Forward, &pipe_[1]) != 0) _exit(1);
      char ready = 'R';
      // Written only after ipc_run has succeeded, so a parent that reads the R knows the child is
      // listening and can send at once.
      if (write(pipe_[1], &ready, 1) != 1) _exit(1);
      // The child must stay alive to go on forwarding, and it must never return into the test
      // code. The destructor ends it.
      for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies shows up as end of file
    // and not as a wait for the timeout.
    close(pipe_[1]);
    char ready = 0;
    ready_ = pid_ > 0 && ReadExactly(&ready, 1) && ready == 'R';
  }
  ~Collector() {
    // The check matters: after a failed fork pid_ is -1, and kill with -1 signals every process it
    // may reach. Waiting afterwards reaps the child, so id 221 has no listener left for later
    // tests.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(pipe_[0]);
  }

  bool ready() const { return ready_; }

  // The next message, or nothing within two seconds.
  std::optional<Bytes> Next() {
    int32_t len = 0;
    // A message starts with its own total length, header included. That word is read first to size
    // the buffer and then copied back in, so the caller gets the message unchanged.
    if (!ReadExactly(&len, sizeof len) || len < IPC_HEADER_LEN) return std::nullopt;
    Bytes message(static_cast<size_t>(len));
    memcpy(message.data(), &len, sizeof len);
    if (!ReadExactly(message.data() + sizeof len, message.size() - sizeof len)) return std::nullopt;
    return message;
  }

 private:
  static void Forward(IPC_MSG* msg, void* context) {
    const int fd = *static_cast<int*>(context);
    // A write that fails or falls short ends the child, and the parent then sees end of file in
    // place of a damaged message.
    if (write(fd, msg, static_cast<size_t>(msg->len)) != msg->len) _exit(2);
  }

  bool ReadExactly(void* out, size_t size) {
    char* bytes = static_cast<char*>(out);
    // A pipe may deliver a message in pieces, so reading goes on until size bytes are there. The
    // two seconds apply to each piece and not to the whole.
    for (size_t done = 0; done < size;) {
      pollfd pfd{pipe_[0], POLLIN, 0};
      if (poll(&pfd, 1, 2000) != 1) return false;
      ssize_t n = read(pipe_[0], bytes + done, size - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Writes the lowest byte first: 0x420003 becomes 03 00 42 00.
void PutLittleEndian(Bytes* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A process whose memory stands still: it touches some pages and stops.
class StoppedProcess {
 public:
  StoppedProcess() {
    pid_ = fork();
    if (pid_ == 0) {
      // Filling 2 MiB with ones touches the pages, so they count as resident. Using one element in
      // _exit gives the buffer a use after the stop.
      std::vector<char> pages(2 << 20, 1);
      raise(SIGSTOP);
      _exit(pages[5]);
    }
    int status = 0;
    // WUNTRACED makes this return when the child stops, not only when it ends. The pages are
    // filled by then and its memory no longer changes.
    waitpid(pid_, &status, WUNTRACED);
  }
  ~StoppedProcess() {
    // SIGKILL also ends a stopped process, so it needs no SIGCONT first.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

TEST_F(ReporterTest, MemoryRecordReachesTheCollectorByteForByte) {
  Collector collector;
  ASSERT_TRUE(collector.ready());
  StoppedProcess subject;
  ipc_register(kOwnBusId);
  // The program id in the record is separate from the sender's bus id, so the expected bytes show
  // which one goes where.
  const int program_id = IPC_ID_PROCWATCH;
  reporter_->rlmemsentry_init(reporter_, subject.pid(), program_id);
  // Measured apart from the reporter's own reading. The two can be compared exactly only because
  // the subject is stopped.
  const uint32_t rss = static_cast<uint32_t>(GetProcessRssMemory(subject.pid()));
  ASSERT_GT(rss, 0u);

  EXPECT_EQ(reporter_->send_memory(reporter_), 0);
  std::optional<Bytes> message = collector.Next();
  ASSERT_TRUE(message);
  Bytes expected;
  // Nine words of 4 bytes make the length of 36. After the length come the message id, the sender,
  // the program id and a zero second parameter, 20 bytes so far. The 16-byte record follows: three
  // allocator figures of 0 and the resident size.
  for (uint32_t word : {36u, 0x420003u, static_cast<uint32_t>(kOwnBusId),
                        static_cast<uint32_t>(program_id), 0u, 0u, 0u, 0u, rss}) {
    PutLittleEndian(&expected, word);
  }
  EXPECT_EQ(*message, expected);
}

TEST_F(ReporterTest, RecordIsSentOnceEvenWhenNobodyListens) {
  ipc_register(kOwnBusId);
  reporter_->rlmemsentry_init(reporter_, Tid(), kOwnBusId);
  log_.Mark();
  // No Collector is running in this test, so the connection to 221 fails and the call reports -1.
  EXPECT_EQ(reporter_->send_memory(reporter_), -1);
  Settle();
  EXPECT_EQ(log_.LinesWith("connect 221 failed").size(), 1u) << "one attempt, no retry";
}

TEST(ReporterExportsTest, LibraryExportsItsThreeNamesOnly) {
  // RTLD_NOW resolves the library's symbols at load time, so an undefined function fails here with
  // a message from dlerror.
  void* library = dlopen(MEMSENTRY_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"rlmemsentry_get", "rlmemsentry_create", "rlmemsentry_release"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  // The slots' functions stay private: their plain names would clash.
  for (const char* name : {"set_loglevel", "print_memory", "send_memory"}) {
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  }
  dlclose(library);
}

}  // namespace
