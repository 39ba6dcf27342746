/*
 * Turns a byte stream into one checked bus message. ReadMessage pulls the length and then the body
 * through ReadFully, which repeats ByteSource reads until it has enough or the source gives up.
 * Failures come back as a status with numbers, which LogReadFailure turns into text.
 */
#include "message_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logsink.h"

namespace msgbus {

namespace {

// A result below `size` means the source ended, failed or ran out of time.
size_t ReadFully(ByteSource& source, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t n = source.Read(buffer + done, size - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace

// The clock starts here and is shared by all reads, so sending in small pieces gains a sender no
// extra time.
DeadlineSocketSource::DeadlineSocketSource(int fd, std::chrono::milliseconds budget)
    : fd_(fd), deadline_(std::chrono::steady_clock::now() + budget) {}

size_t DeadlineSocketSource::Read(void* buffer, size_t size) {
  for (;;) {
    // The connection is non-blocking: read what is there, wait only when nothing is.
    ssize_t n = read(fd_, buffer, size);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than one millisecond left counts as expired.
    if (left.count() <= 0) return 0;
    pollfd pfd{fd_, POLLIN, 0};
    int ready = poll(&pfd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
  }
}

ReadResult ReadMessage(ByteSource& source) {
  ReadResult result;
  int32_t len = 0;
  size_t got = ReadFully(source, reinterpret_cast<char*>(&len), sizeof len);
  if (got < sizeof len) {
    result.status = ReadStatus::kShortLength;
    result.expected = static_cast<int>(got);
    return result;
  }
  // Below 20 bytes there is no complete header to hand on.
  if (len < IPC_HEADER_LEN || len > IPC_MAX_MSG_LEN) {
    // A negative length also ends here, before it could reach malloc as a huge size.
    result.status = ReadStatus::kBadLength;
    result.expected = len;
    return result;
  }
  // malloc matches the free in FreeDeleter.
  MessagePtr message(static_cast<IPC_MSG*>(std::malloc(len)));
  if (!message) {
    result.status = ReadStatus::kNoMemory;
    return result;
  }
  message->len = len;
  // The length field is already consumed and stored: for a 26-byte record, 22 bytes remain and go
  // in behind it.
  size_t rest = static_cast<size_t>(len) - sizeof len;
  got = ReadFully(source, reinterpret_cast<char*>(message.get()) + sizeof len, rest);
  if (got != rest) {
    result.status = ReadStatus::kShortBody;
    result.expected = static_cast<int>(rest);
    result.received = static_cast<int>(got);
    return result;
  }
  // Set only on success, so callers can test `message` alone; a partial record is freed on the
  // return above.
  result.message = std::move(message);
  return result;
}

void LogReadFailure(const ReadResult& result) {
  switch (result.status) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kShortLength:
      rl_log_err("read len failed: read_len = %d", result.expected);
      break;
    case ReadStatus::kBadLength:
      rl_log_err("msg len failed: msg_len = %d", result.expected);
      break;
    case ReadStatus::kNoMemory:
      rl_log_err("malloc msg buffer failed.");
      break;
    case ReadStatus::kShortBody:
      rl_log_err("msg_len != read_len: msg_len = %d, read_len = %d", result.expected,
                 result.received);
      break;
  }
}

}  // namespace msgbus
