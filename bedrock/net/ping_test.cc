// Echo requests to a real peer: a second network namespace "peer" on a veth
// pair, made inside the test's own sandbox. The peer answers with its kernel,
// or, with the kernel's echo turned off, a responder thread inside the peer
// sends the packets a test needs, so that only the reply matched by source,
// identifier and sequence number is seen to count.
#include "bedrock/rl_ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "icmp_echo.h"
#include "logsink.h"
#include "unit_process.h"

namespace {

constexpr char kOurAddress[] = "10.77.0.1";
constexpr char kPeerAddress[] = "10.77.0.2";
constexpr char kPeerSecondAddress[] = "10.77.0.3";
constexpr char kNobodysAddress[] = "10.77.0.99";
constexpr char kInPeer[] = "/usr/bin/nsenter --net=/run/netns/peer ";

void RunInUnit(const std::string& command) {
  unittest::CommandResult result = unittest::RunCommand(command);
  ASSERT_EQ(result.exit_code, 0) << command << ": " << result.output;
}

// Turns the peer kernel's answers to echo requests on or off.
void SetPeerKernelEcho(bool on) {
  RunInUnit(std::string(kInPeer) + "/bin/sh -c 'echo " + (on ? "0" : "1") +
            " > /proc/sys/net/ipv4/icmp_echo_ignore_all'");
}

rl_ping_record_t Record(const char* target, int timeout) {
  rl_ping_record_t record = {};
  strcpy(record.target, target);
  record.timeout = timeout;
  return record;
}

// What the responder sends for the request it sees: an ICMP packet of this
// type with the request's numbers changed by these amounts.
struct Answer {
  int type;
  int identifier_delta;
  int sequence_delta;
};

// A thread in the peer namespace that waits for one echo request from us and
// sends the given answers from source.
class PeerResponder {
 public:
  PeerResponder(std::vector<Answer> answers, const char* source)
      : answers_(std::move(answers)), source_(source) {
    std::promise<bool> ready;
    std::future<bool> opened = ready.get_future();
    thread_ = std::thread([this, &ready] { Serve(&ready); });
    EXPECT_TRUE(opened.get()) << "responder socket in the peer namespace";
  }
  ~PeerResponder() {
    stop_ = true;
    thread_.join();
  }
  bool saw_request() const { return saw_request_; }

 private:
  // Receives on one socket and answers from another bound to the source (a
  // bound raw socket would see only packets to that address).
  void Serve(std::promise<bool>* ready) {
    int ns = open("/run/netns/peer", O_RDONLY | O_CLOEXEC);
    bool entered = ns >= 0 && setns(ns, CLONE_NEWNET) == 0;
    if (ns >= 0) close(ns);
    int receiver = entered ? socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP) : -1;
    int sender = entered ? socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP) : -1;
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source_, &local.sin_addr);
    bool bound = receiver >= 0 && sender >= 0 &&
                 bind(sender, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    ready->set_value(bound);
    if (bound) AnswerOneRequest(receiver, sender);
    if (receiver >= 0) close(receiver);
    if (sender >= 0) close(sender);
  }

  void AnswerOneRequest(int receiver, int sender) {
    in_addr us;
    inet_pton(AF_INET, kOurAddress, &us);
    uint8_t packet[2048];
    while (!stop_) {
      pollfd readable = {receiver, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      sockaddr_in from = {};
      socklen_t from_length = sizeof from;
      ssize_t length = recvfrom(receiver, packet, sizeof packet, 0,
                                reinterpret_cast<sockaddr*>(&from), &from_length);
      bedrock::IcmpHeader request;
      if (length <= 0 || from.sin_addr.s_addr != us.s_addr ||
          !bedrock::ReadIcmpHeader(packet, static_cast<size_t>(length), &request) ||
          request.type != bedrock::kIcmpEchoRequest) {
        continue;
      }
      saw_request_ = true;
      for (const Answer& answer : answers_) Send(sender, from, request, answer);
      return;
    }
  }

  static void Send(int fd, const sockaddr_in& to, const bedrock::IcmpHeader& request,
                   const Answer& answer) {
    uint8_t icmp[64];
    bedrock::BuildEchoRequest(icmp, sizeof icmp,
                              static_cast<uint16_t>(request.identifier + answer.identifier_delta),
                              static_cast<uint16_t>(request.sequence + answer.sequence_delta));
    icmp[0] = static_cast<uint8_t>(answer.type);
    icmp[2] = icmp[3] = 0;
    uint16_t checksum = bedrock::InternetChecksum(icmp, sizeof icmp);
    icmp[2] = static_cast<uint8_t>(checksum >> 8);
    icmp[3] = static_cast<uint8_t>(checksum);
    sendto(fd, icmp, sizeof icmp, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::vector<Answer> answers_;
  const char* source_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> saw_request_{false};
  std::thread thread_;
};

const Answer kRightReply = {bedrock::kIcmpEchoReply, 0, 0};
const std::vector<Answer> kForeignPackets = {
    {bedrock::kIcmpEchoReply, 0, 1},    // another sequence number
    {bedrock::kIcmpEchoReply, 1, 0},    // another identifier
    {bedrock::kIcmpEchoRequest, 0, 0},  // a request with our numbers
};

// Waits until at least `expected` lines with needle are logged; their count.
size_t SettledCount(const unittest::SyslogWatch& log, const std::string& needle, size_t expected) {
  unittest::WaitUntil([&] { return log.LinesWith(needle).size() >= expected; });
  return log.LinesWith(needle).size();
}

class PingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rl_log_init("pingtest", RL_LOG_DEBUG);
    RunInUnit("/usr/sbin/ip netns add peer");
    RunInUnit("/usr/sbin/ip link add pa type veth peer name pb");
    RunInUnit("/usr/sbin/ip link set pb netns peer");
    RunInUnit(std::string("/usr/sbin/ip addr add ") + kOurAddress + "/24 dev pa");
    RunInUnit("/usr/sbin/ip link set pa up");
    RunInUnit(std::string(kInPeer) + "/usr/sbin/ip addr add " + kPeerAddress + "/24 dev pb");
    RunInUnit(std::string(kInPeer) + "/usr/sbin/ip addr add " + kPeerSecondAddress + "/24 dev pb");
    RunInUnit(std::string(kInPeer) + "/usr/sbin/ip link set pb up");
    rl_ping_record_t record = Record(kPeerAddress, 1);
    ASSERT_TRUE(unittest::WaitUntil([&] { return pingEx(&record, 1, 0, 64) == 0; }))
        << "the peer never answered";
  }

  void TearDown() override { SetPeerKernelEcho(true); }
};

TEST_F(PingTest, SeriesOfLargestRequestsToThePeerPasses) {
  rl_ping_record_t record = Record(kPeerAddress, 2);
  record.count = 5;
  unittest::SyslogWatch log;
  EXPECT_EQ(ping(&record), 1) << record.result;
  EXPECT_EQ(record.best_run, 5);
  EXPECT_STREQ(record.result, "");
  EXPECT_TRUE(log.WaitForLine("send(5) recv(5) max_seq_success_count(5)"));
}

TEST_F(PingTest, AddressNobodyHoldsTimesOut) {
  rl_ping_record_t record = Record(kNobodysAddress, 1);
  unittest::SyslogWatch log;
  EXPECT_EQ(pingEx(&record, 1, 3, 64), -2);
  EXPECT_TRUE(log.WaitForLine("select time out"));

  record.count = 2;
  record.abort_failures = 1;
  EXPECT_EQ(ping(&record), 0);
  EXPECT_STREQ(record.result, "0,1, recv err!!!");
}

TEST_F(PingTest, OnlyTheMatchingReplyCounts) {
  SetPeerKernelEcho(false);
  std::vector<Answer> answers = kForeignPackets;
  answers.push_back(kRightReply);
  PeerResponder responder(answers, kPeerAddress);
  rl_ping_record_t record = Record(kPeerAddress, 3);
  unittest::SyslogWatch log;
  EXPECT_EQ(pingEx(&record, 3, 7, 64), 0);
  EXPECT_TRUE(responder.saw_request());
  // The three foreign packets were looked at and skipped.
  EXPECT_EQ(SettledCount(log, "recv dismatch!!!", 3), 3u) << log.NewText();
  EXPECT_EQ(log.LinesWith(",icmp_seq=8,7,recv dismatch!!!").size(), 1u) << log.NewText();
  EXPECT_EQ(log.LinesWith("icmp_type=8,0,").size(), 1u) << log.NewText();
}

TEST_F(PingTest, ForeignPacketsAloneAreNoAnswer) {
  SetPeerKernelEcho(false);
  PeerResponder responder(kForeignPackets, kPeerAddress);
  rl_ping_record_t record = Record(kPeerAddress, 1);
  unittest::SyslogWatch log;
  EXPECT_EQ(pingEx(&record, 1, 9, 64), -2);
  EXPECT_TRUE(responder.saw_request());
  EXPECT_TRUE(log.WaitForLine("select time out"));
  EXPECT_EQ(SettledCount(log, "recv dismatch!!!", 3), 3u) << log.NewText();
}

TEST_F(PingTest, ReplyFromAnotherHostIsSkipped) {
  SetPeerKernelEcho(false);
  PeerResponder responder({kRightReply}, kPeerSecondAddress);
  rl_ping_record_t record = Record(kPeerAddress, 1);
  unittest::SyslogWatch log;
  EXPECT_EQ(pingEx(&record, 1, 11, 64), -2);
  EXPECT_TRUE(responder.saw_request());
  EXPECT_TRUE(log.WaitForLine("recv ack failed!!!from_ip=10.77.0.3 != ips=10.77.0.2!!!"));
}

TEST_F(PingTest, RequestsThatCannotBeSent) {
  rl_ping_record_t record = Record("not-an-address", 1);
  EXPECT_EQ(pingEx(&record, 1, 0, 64), -1);
  EXPECT_EQ(ping(&record), 0);
  EXPECT_EQ(std::string(record.result).rfind("index(0):send failed errno(", 0), 0u)
      << record.result;

  // A target field filled to the end without a terminator is read within it.
  memset(record.target, '1', sizeof record.target);
  EXPECT_EQ(pingEx(&record, 1, 0, 64), -1);

  record = Record(kPeerAddress, 1);
  EXPECT_EQ(pingEx(&record, 1, 0, 4), -1);
  EXPECT_EQ(pingEx(&record, 1, 0, 70000), -1);
  EXPECT_EQ(pingEx(nullptr, 1, 0, 64), -1);
}

}  // namespace
