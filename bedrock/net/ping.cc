// ICMP echo requests on a raw socket, one socket per request. Only the echo
// reply from the target with our identifier and the request's sequence
// number counts; every other packet is skipped for at most 10 seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "bedrock/rl_ping.h"
#include "icmp_echo.h"
#include "logsink.h"
#include "ping_series.h"

namespace {

constexpr size_t kReceiveSize = 65535;
// Foreign packets are skipped for this long after sending.
constexpr int kForeignLimitMs = 9999;

constexpr int kAnswered = 0;
constexpr int kNotSent = -1;
constexpr int kUnanswered = -2;

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Logs why a request was not sent, keeping errno for the caller.
int NotSent(const char* line) {
  int saved_errno = errno;
  rl_log_err("%s", line);
  errno = saved_errno;
  return kNotSent;
}

// A raw ICMP socket, closed when the object goes.
class IcmpSocket {
 public:
  IcmpSocket() : fd_(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)) {}
  ~IcmpSocket() {
    if (fd_ >= 0) close(fd_);
  }
  IcmpSocket(const IcmpSocket&) = delete;
  IcmpSocket& operator=(const IcmpSocket&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

// What one request waits for: the target and the request's numbers.
struct Expected {
  in_addr target;
  const char* target_text;
  uint16_t identifier;
  uint16_t sequence;
  long long sent_at_ms;
};

// Waits for the reply to the request; kAnswered or kUnanswered.
int AwaitReply(int fd, int timeout, const Expected& expected, uint8_t* buffer) {
  const int wait_ms = timeout > INT_MAX / 1000 ? INT_MAX : std::max(timeout, 0) * 1000;
  for (;;) {
    pollfd readable = {fd, POLLIN, 0};
    int ready = poll(&readable, 1, wait_ms);
    if (ready == 0) {
      rl_log_err("select time out");
      return kUnanswered;
    }
    if (ready < 0) {
      rl_log_err("select continue");
      continue;
    }
    sockaddr_in from = {};
    socklen_t from_length = sizeof from;
    ssize_t received =
        recvfrom(fd, buffer, kReceiveSize, 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (received < 0) {
      rl_log_err("recvfrom failed");
      return kUnanswered;
    }
    int used_ms = static_cast<int>(NowMs() - expected.sent_at_ms);
    if (from.sin_addr.s_addr != expected.target.s_addr) {
      char from_text[INET_ADDRSTRLEN] = "";
      inet_ntop(AF_INET, &from.sin_addr, from_text, sizeof from_text);
      rl_log_err("recv ack failed!!!from_ip=%s != ips=%s!!!", from_text, expected.target_text);
      rl_log_err("%s():use %dms \n", "pingEx", used_ms);
      if (used_ms > kForeignLimitMs) {
        rl_log_err("recv ack failed!!! quit!!!");
        return kUnanswered;
      }
      continue;
    }
    bedrock::IcmpHeader header = {-1, 0, 0};
    if (bedrock::ReadIcmpHeader(buffer, static_cast<size_t>(received), &header) &&
        bedrock::IsReplyTo(header, expected.identifier, expected.sequence)) {
      return kAnswered;
    }
    rl_log_err("%s():use %dms \n", "pingEx", used_ms);
    if (used_ms > kForeignLimitMs) {
      rl_log_err("recv dismatch!!! quit!!!");
      return kUnanswered;
    }
    rl_log_err("icmp_type=%d,%d,icmp_id=%d,%d,icmp_seq=%d,%d,recv dismatch!!!", header.type,
               bedrock::kIcmpEchoReply, header.identifier, expected.identifier, header.sequence,
               expected.sequence);
  }
}

}  // namespace

extern "C" {

int pingEx(rl_ping_record_t* record, int timeout, int seq, int length) {
  if (record == nullptr) {
    errno = EINVAL;
    return kNotSent;
  }
  // The target field need not be terminated.
  char target_text[RL_PING_TARGET_SIZE + 1] = {};
  memcpy(target_text, record->target, strnlen(record->target, RL_PING_TARGET_SIZE));

  IcmpSocket icmp;
  if (icmp.fd() < 0) return NotSent("socket failed");
  timeval send_timeout = {timeout, 0};
  if (setsockopt(icmp.fd(), SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout) != 0) {
    return NotSent("setsockopt failed");
  }

  Expected expected = {};
  expected.target_text = target_text;
  expected.identifier = static_cast<uint16_t>(getpid());
  expected.sequence = static_cast<uint16_t>(seq);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  // The buffer holds the request, then each packet received.
  size_t buffer_size = std::max(kReceiveSize, static_cast<size_t>(std::max(length, 0)));
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[buffer_size]);
  if (inet_pton(AF_INET, target_text, &to.sin_addr) != 1 ||
      length < static_cast<int>(bedrock::kIcmpHeaderLength) || buffer == nullptr) {
    errno = buffer == nullptr ? ENOMEM : EINVAL;
    return NotSent("sendto failed");
  }
  expected.target = to.sin_addr;

  bedrock::BuildEchoRequest(buffer.get(), static_cast<size_t>(length), expected.identifier,
                            expected.sequence);
  expected.sent_at_ms = NowMs();
  if (sendto(icmp.fd(), buffer.get(), static_cast<size_t>(length), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    return NotSent("sendto failed");
  }
  return AwaitReply(icmp.fd(), timeout, expected, buffer.get());
}

int ping(rl_ping_record_t* record) {
  return bedrock::RunPingSeries(record, pingEx);
}

}  // extern "C"
