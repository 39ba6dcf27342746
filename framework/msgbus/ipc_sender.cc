// The sending side: one connection per message, never waiting for the receiver.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "ipc_address.h"
#include "ipc_state.h"
#include "logsink.h"
#include "msgbus.h"

namespace {

// A message larger than the free socket buffer is finished within this time.
constexpr int kWriteBudgetMs = 500;

// Writes the whole record; false with errno set when it cannot be delivered.
bool WriteRecord(int fd, const IPC_MSG& header, const void* data, size_t data_len) {
  // sendmsg takes non-const pointers but only reads from the buffers.
  iovec parts[2] = {{const_cast<IPC_MSG*>(&header), IPC_HEADER_LEN},
                    {const_cast<void*>(data), data_len}};
  msghdr message{};
  message.msg_iov = parts;
  // An empty payload is left out, so the header is the only part.
  message.msg_iovlen = data_len > 0 ? 2 : 1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteBudgetMs);
  while (message.msg_iovlen > 0) {
    // If the receiver has already closed the connection, MSG_NOSIGNAL turns the SIGPIPE that would
    // end the process into an EPIPE error.
    ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      // The deadline is fixed before the loop, so each wait gets only what is left of the 500 ms.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      pollfd pfd{fd, POLLOUT, 0};
      if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) {
        errno = ETIMEDOUT;
        return false;
      }
      continue;
    }
    size_t written = static_cast<size_t>(n);
    // Drops the parts that are fully written and then moves into the next one. With a 20-byte
    // header and 100 bytes of payload, a write of 50 removes the header and leaves 30, so the
    // payload continues at offset 30 with 70 bytes to go.
    while (message.msg_iovlen > 0 && written >= message.msg_iov[0].iov_len) {
      written -= message.msg_iov[0].iov_len;
      ++message.msg_iov;
      --message.msg_iovlen;
    }
    if (message.msg_iovlen > 0) {
      message.msg_iov[0].iov_base = static_cast<char*>(message.msg_iov[0].iov_base) + written;
      message.msg_iov[0].iov_len -= written;
    }
  }
  return true;
}

}  // namespace

extern "C" {

int ipc_send(int dest, int id, int param1, int param2, const void* data, int data_len) {
  IPC_MSG header{};
  header.id = id;
  header.param1 = param1;
  header.param2 = param2;
  header.from = msgbus::GlobalIpcData().id.load();
  // Checked before the registration, so an over-long message gives 1 even when no id is set.
  if (data_len > IPC_MAX_DATA_LEN) {
    rl_log_err("data len %d is larger than %d\n", data_len, IPC_MAX_DATA_LEN);
    return 1;
  }
  // Null data or a length of zero or less means no payload, which also keeps a negative length out
  // of the unsigned size.
  size_t payload = (data != nullptr && data_len > 0) ? static_cast<size_t>(data_len) : 0;
  header.len = static_cast<int32_t>(IPC_HEADER_LEN + payload);
  if (header.from < 1) {
    rl_log_err("ipc_send g_ipc_data.id=%d < 1", header.from);
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    rl_log_err("socket failed: %s", strerror(errno));
    return -1;
  }
  int on = 1;
  // Set before connect, so that a full listen queue at the receiver makes connect fail at once
  // instead of blocking.
  if (ioctl(fd, FIONBIO, &on) != 0) {
    rl_log_err("ioctl failed: %s", strerror(errno));
    close(fd);
    return -1;
  }
  sockaddr_un address = msgbus::IpcAddress(dest);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Saved because close may overwrite errno.
    int error = errno;
    close(fd);
    rl_log_err("connect %d failed: %s", dest, strerror(error));
    return -1;
  }
  int result = 0;
  if (!WriteRecord(fd, header, data, payload)) {
    rl_log_err("write failed: %s\n", strerror(errno));
    result = -1;
  }
  close(fd);
  return result;
}

int ipc_broadcast(int id, int param1, int param2, const void* data, int data_len) {
  for (int dest = IPC_BROADCAST_FIRST; dest <= IPC_BROADCAST_LAST; ++dest) {
    // The result is dropped so that an absent id does not keep the message from the ids after it.
    ipc_send(dest, id, param1, param2, data, data_len);
  }
  return 0;
}

}  // extern "C"
