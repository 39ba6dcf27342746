// Reads one length-prefixed message from a connection and checks its framing.
#ifndef FRAMEWORK_MSGBUS_MESSAGE_READER_H_
#define FRAMEWORK_MSGBUS_MESSAGE_READER_H_

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "msgbus.h"

namespace msgbus {

// Where the reader takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 when the stream has ended or its time is up.
  virtual size_t Read(void* buffer, size_t size) = 0;
};

// A connected non-blocking socket, read until a deadline so that a stalled
// sender cannot hold the reader for long.
class DeadlineSocketSource : public ByteSource {
 public:
  DeadlineSocketSource(int fd, std::chrono::milliseconds budget);
  size_t Read(void* buffer, size_t size) override;

 private:
  int fd_;
  std::chrono::steady_clock::time_point deadline_;
};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using MessagePtr = std::unique_ptr<IPC_MSG, FreeDeleter>;

enum class ReadStatus { kOk, kShortLength, kBadLength, kNoMemory, kShortBody };

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  int expected = 0;  // what the log text names first
  int received = 0;  // and second
  MessagePtr message;
};

// Takes the 4-byte length, checks 20 <= len <= 10260, then the rest of the
// record; a record is handed on only when every byte of it arrived.
ReadResult ReadMessage(ByteSource& source);

// Logs a failed read with the bus's texts.
void LogReadFailure(const ReadResult& result);

}  // namespace msgbus

#endif  // FRAMEWORK_MSGBUS_MESSAGE_READER_H_
