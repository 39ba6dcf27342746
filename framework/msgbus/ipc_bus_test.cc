// The bus between real processes inside the unit sandbox.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ipc_address.h"
#include "logsink.h"
#include "msgbus.h"
#include "unit_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using unittest::SyslogWatch;

constexpr int kOwnId = IPC_ID_LINKWARDEN;

// Collects every message the handler gets, byte for byte.
struct Inbox {
  // Guards messages: the handler appends on the bus's reader thread while the test thread waits
  // and counts.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Bytes> messages;

  // Succeeds once at least `count` messages are there. The predicate is checked before sleeping,
  // so messages that came earlier are not missed.
  bool WaitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, timeout, [&] { return messages.size() >= count; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return messages.size();
  }
};

// Runs on the reader thread. It copies the record because the reader frees it after the handler
// returns; ReadMessage has already matched len to the bytes received, so the range stays inside
// the buffer.
void CollectMessage(IPC_MSG* msg, void* context) {
  auto* inbox = static_cast<Inbox*>(context);
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(msg);
  std::lock_guard<std::mutex> lock(inbox->mutex);
  inbox->messages.emplace_back(raw, raw + msg->len);
  inbox->arrived.notify_all();
}

// Shifts an unsigned copy so that negative values work too: -8 becomes F8 FF FF FF.
void PutLittleEndian(Bytes* out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Lays out the 20-byte header field by field, then the payload. `len` is written as given and not
// computed from `data`, which lets tests build records whose length is a lie.
Bytes Expected(int32_t len, int32_t id, int32_t from, int32_t p1, int32_t p2, const Bytes& data) {
  Bytes bytes;
  for (int32_t field : {len, id, from, p1, p2}) PutLittleEndian(&bytes, field);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// Runs `body` in a child process registered on the bus as `id`; returns its
// exit code. The child never logs: the parent's reader thread may hold the
// log's lock at the moment of the fork. What a test reads in the log comes
// from the parent.
template <typename Body>
int InChild(int id, Body body) {
  // The child gets its own copy of the registration, so the id it sets never changes the parent's.
  // It leaves through _exit, which skips the exit handlers inherited from the test program.
  pid_t pid = fork();
  if (pid == 0) {
    rl_log_reset_level(-1);
    ipc_register(id);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal yields -1, which no test body returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A plain connection to a bus address, to send whatever bytes a test wants.
int RawConnect(int id) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = msgbus::IpcAddress(id);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A failed ASSERT here leaves only this helper; the calling test carries on.
void RawSend(int id, const Bytes& bytes) {
  int fd = RawConnect(id);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

class IpcBusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("bustest", RL_LOG_INFO); }

  // The order matters: ipc_run refuses to start while the registered id is below 1.
  void SetUp() override {
    ipc_register(kOwnId);
    ASSERT_EQ(ipc_run(CollectMessage, &inbox_), 0);
  }
  // Joins the reader thread, so no handler can touch inbox_ once the fixture is destroyed.
  void TearDown() override { ipc_unregister(); }

  Inbox inbox_;
  SyslogWatch log_;
};

TEST_F(IpcBusTest, MessageFromAnotherProcessArrivesByteForByte) {
  EXPECT_EQ(InChild(9, [] { return ipc_send(kOwnId, 0x190003, 7, -8, "hello", 6) == 0 ? 0 : 1; }),
            0);
  ASSERT_TRUE(inbox_.WaitFor(1));
  // The terminating zero is part of the payload: 20 header bytes plus 6 gives the length 26.
  Bytes hello = {'h', 'e', 'l', 'l', 'o', 0};
  EXPECT_EQ(inbox_.messages[0], Expected(26, 0x190003, 9, 7, -8, hello));
}

TEST_F(IpcBusTest, PayloadLimitsAndEmptyPayloads) {
  Bytes largest(IPC_MAX_DATA_LEN, 0xA5);
  EXPECT_EQ(InChild(9,
                    [&] {
                      int full = ipc_send(kOwnId, 1, 0, 0, largest.data(), IPC_MAX_DATA_LEN);
                      // Null data with a length of 50, like real data with a length of 0, goes out
                      // as a bare 20-byte header.
                      int null_data = ipc_send(kOwnId, 3, 0, 0, nullptr, 50);
                      int zero_len = ipc_send(kOwnId, 4, 0, 0, "x", 0);
                      return full == 0 && null_data == 0 && zero_len == 0 ? 0 : 1;
                    }),
            0);
  // Sent from the parent, because children do not log. The result is 1 here, unlike the -1 of the
  // other send failures.
  EXPECT_EQ(ipc_send(kOwnId, 2, 0, 0, largest.data(), IPC_MAX_DATA_LEN + 1), 1);
  ASSERT_TRUE(inbox_.WaitFor(3));
  // Leaves time for a fourth message to show up, since WaitFor returns as soon as three are there.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(inbox_.Count(), 3u);  // the over-long one was never sent
  EXPECT_EQ(inbox_.messages[0], Expected(10260, 1, 9, 0, 0, largest));
  EXPECT_EQ(inbox_.messages[1], Expected(20, 3, 9, 0, 0, {}));
  EXPECT_EQ(inbox_.messages[2], Expected(20, 4, 9, 0, 0, {}));
  EXPECT_TRUE(log_.WaitForLine("data len 10241 is larger than 10240"));
}

TEST_F(IpcBusTest, SendToAnAbsentIdFailsAtOnce) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ipc_send(77, 1, 0, 0, nullptr, 0), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(log_.WaitForLine("connect 77 failed: "));
}

TEST_F(IpcBusTest, SendWithoutRegistrationIsRefused) {
  // Changes only the sender id; the reader started in SetUp keeps listening on its socket.
  ipc_register(0);
  EXPECT_EQ(ipc_send(kOwnId, 1, 0, 0, nullptr, 0), -1);
  ipc_register(kOwnId);
  EXPECT_TRUE(log_.WaitForLine("ipc_send g_ipc_data.id=0 < 1"));
  EXPECT_EQ(inbox_.Count(), 0u);
}

TEST_F(IpcBusTest, BroadcastReachesIdsOneToElevenIncludingItself) {
  // Plain listeners where nobody else is: 11 must be reached, 12 and 65 never.
  std::vector<int> listeners;
  for (int id : {11, 12, 65}) {
    // Non-blocking, so that accept below returns at once for an address nobody connected to. A
    // sender does not need the accept: its connection waits in the listen queue, even after the
    // sender has closed it.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address = msgbus::IpcAddress(id);
    // bind fails if a file already exists at the path.
    unlink(address.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 8), 0);
    listeners.push_back(fd);
  }
  // Still 0 although ids in the range without a listener cannot be reached.
  EXPECT_EQ(ipc_broadcast(1, 17, 0, nullptr, 0), 0);
  ASSERT_TRUE(inbox_.WaitFor(1));
  EXPECT_EQ(inbox_.messages[0], Expected(20, 1, kOwnId, 17, 0, {}));
  std::vector<bool> reached;
  for (int fd : listeners) {
    int conn = accept(fd, nullptr, nullptr);
    reached.push_back(conn >= 0);
    if (conn >= 0) close(conn);
    close(fd);
  }
  EXPECT_EQ(reached, (std::vector<bool>{true, false, false}));
}

TEST_F(IpcBusTest, BadFramesAreLoggedAndTheReaderGoesOn) {
  Bytes len7, len10261, len12;
  PutLittleEndian(&len7, 7);
  PutLittleEndian(&len10261, 10261);
  // Announces 12 bytes and delivers all 12, so only the minimum of 20 can reject it.
  len12 = Expected(12, 1, 2, 3, 4, {});
  len12.resize(12);
  RawSend(kOwnId, len7);
  RawSend(kOwnId, len10261);
  RawSend(kOwnId, len12);
  // Two bytes and then the end of the stream: not even the length field is complete.
  RawSend(kOwnId, {1, 0});
  // Announces 26 bytes but sends 14. Without the 4 length bytes that is 22 expected and 10
  // received, the numbers in the log line.
  Bytes short_body = Expected(26, 1, 2, 3, 4, {});
  short_body.resize(14);
  RawSend(kOwnId, short_body);
  // The good record goes last. The reader serves connections one after another in order, so its
  // arrival shows that the five bad ones are already dealt with.
  RawSend(kOwnId, Expected(20, 0x99, 5, 0, 0, {}));

  ASSERT_TRUE(inbox_.WaitFor(1));
  EXPECT_EQ(inbox_.messages[0], Expected(20, 0x99, 5, 0, 0, {}));
  EXPECT_EQ(inbox_.Count(), 1u);
  EXPECT_TRUE(log_.WaitForLine("msg len failed: msg_len = 7"));
  EXPECT_TRUE(log_.WaitForLine("msg len failed: msg_len = 10261"));
  EXPECT_TRUE(log_.WaitForLine("msg len failed: msg_len = 12"));
  EXPECT_TRUE(log_.WaitForLine("read len failed: read_len = 2"));
  EXPECT_TRUE(log_.WaitForLine("msg_len != read_len: msg_len = 22, read_len = 10"));
}

TEST_F(IpcBusTest, MessageWrittenInPiecesIsOneMessageAndAStalledSenderIsDropped) {
  Bytes message = Expected(25, 0x42, 6, 1, 2, {'a', 'b', 'c', 'd', 'e'});
  int fd = RawConnect(kOwnId);
  ASSERT_GE(fd, 0);
  // Cuts inside the header: the 4-byte length and 3 bytes of the id.
  ASSERT_EQ(write(fd, message.data(), 7), 7);
  // Gives the reader time to drain the socket, so that it has to wait for the rest.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(write(fd, message.data() + 7, message.size() - 7),
            static_cast<ssize_t>(message.size() - 7));
  close(fd);
  ASSERT_TRUE(inbox_.WaitFor(1));
  EXPECT_EQ(inbox_.messages[0], message);

  int stalled = RawConnect(kOwnId);
  // The reader gives up when its 500 ms budget runs out, then takes the next connection. Of the 25
  // bytes announced, 21 follow the length and 6 of them came.
  ASSERT_EQ(write(stalled, message.data(), 10), 10);  // and then nothing, connection kept open
  RawSend(kOwnId, Expected(20, 0x43, 6, 0, 0, {}));
  ASSERT_TRUE(inbox_.WaitFor(2));
  EXPECT_EQ(inbox_.messages[1], Expected(20, 0x43, 6, 0, 0, {}));
  EXPECT_TRUE(log_.WaitForLine("msg_len != read_len: msg_len = 21, read_len = 6"));
  close(stalled);
}

TEST_F(IpcBusTest, SocketIsOpenToItsOwnerAndGroupOnlyAndStrangersAreRefused) {
  struct stat st;
  ASSERT_EQ(stat("/var/ipc/4", &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  ASSERT_EQ(stat("/var/ipc", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // A trial run in a child, as the parent could not undo the change of ids.
  int stranger = InChild(9, [] {
    // The group goes first: after setuid the process may no longer have the right to change it.
    if (setgid(23456) != 0 || setuid(23456) != 0) return 2;  // ids not mapped here
    return 0;
  });
  if (stranger == 2) GTEST_SKIP() << "the sandbox maps no other user ids";
  // A stranger cannot even open the socket file...
  EXPECT_EQ(InChild(9,
                    [] {
                      if (setgid(23456) != 0 || setuid(23456) != 0) return 2;
                      return ipc_send(kOwnId, 1, 0, 0, nullptr, 0) == -1 ? 0 : 1;
                    }),
            0);
  // ...and when the file mode is opened up anyway, its credentials are refused
  // (the connection is closed at once, so its write may fail or not).
  ASSERT_EQ(chmod("/var/ipc/4", 0666), 0);
  // Exit code 2 means the ids could not be changed; the result of the send is deliberately
  // ignored.
  EXPECT_NE(InChild(9,
                    [] {
                      if (setgid(23456) != 0 || setuid(23456) != 0) return 2;
                      ipc_send(kOwnId, 0x77, 0, 0, nullptr, 0);
                      return 0;
                    }),
            2);
  EXPECT_TRUE(log_.WaitForLine("ipc peer refused: pid "));
  // A child with unchanged ids still gets through, so the refusal did not stop the reader.
  EXPECT_EQ(InChild(9, [] { return ipc_send(kOwnId, 0x78, 0, 0, nullptr, 0); }), 0);
  ASSERT_TRUE(inbox_.WaitFor(1));
  EXPECT_EQ(inbox_.messages[0], Expected(20, 0x78, 9, 0, 0, {}));
  // Only 0x78 arrived; the stranger's 0x77 never reached the handler.
  EXPECT_EQ(inbox_.Count(), 1u);
}

// Does without the fixture, whose SetUp would already have registered an id and started a reader.
TEST(IpcRunTest, RefusesWithoutRegistrationAndReplacesAStaleSocketFile) {
  rl_log_init("bustest", RL_LOG_INFO);
  SyslogWatch log;
  ipc_register(0);
  EXPECT_EQ(ipc_run(CollectMessage, nullptr), -1);
  EXPECT_TRUE(log.WaitForLine("registe ipc failed"));

  // rmdir removes only an empty directory. If others remain in it, both calls fail harmlessly and
  // the existing directory is used.
  rmdir("/var/ipc");
  mkdir("/var/ipc", 0755);
  // A regular file in the place of the socket would make bind fail if ipc_run did not unlink it
  // first.
  FILE* stale = fopen("/var/ipc/5", "w");
  ASSERT_NE(stale, nullptr);
  fclose(stale);
  Inbox inbox;
  ipc_register(5);
  ASSERT_EQ(ipc_run(CollectMessage, &inbox), 0);
  EXPECT_EQ(ipc_send(5, 0x10, 0, 0, nullptr, 0), 0);
  // EXPECT and not ASSERT: an early return would skip ipc_unregister and destroy `inbox` while the
  // reader still points to it.
  EXPECT_TRUE(inbox.WaitFor(1));
  ipc_unregister();
}

}  // namespace
