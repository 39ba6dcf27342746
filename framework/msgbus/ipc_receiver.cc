// The receiving side: the listening socket and its reader thread.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ipc_address.h"
#include "ipc_state.h"
#include "logsink.h"
#include "message_reader.h"
#include "msgbus.h"
#include "peer_policy.h"

namespace msgbus {

namespace {

constexpr int kBacklog = 64;
// How long one sender may take to deliver its message.
constexpr std::chrono::milliseconds kReceiveBudget{500};
// How often the reader looks at the quit flag while no connection comes.
constexpr int kQuitPollMs = 100;

}  // namespace

// What the reader thread works with. The thread that joins the reader frees
// it; a reader detached by a handler that unregistered frees it itself.
struct ReaderArgs {
  int listen_fd;
  int wake_fd;
  PeerPolicy policy;
  IPC_HANDLER handler;
  void* context;
  bool detached = false;
};

void CloseReader(ReaderArgs* args) {
  close(args->listen_fd);
  close(args->wake_fd);
  delete args;
}

namespace {

// The socket directory must not let other users replace a receiver's socket:
// a real directory, owned by root or this user, writable by its owner only.
bool EnsureSocketDirectory() {
  const char* dir = "/var/ipc";
  struct stat st;
  if (lstat(dir, &st) != 0) {
    if (mkdir(dir, 0755) != 0 && errno != EEXIST) return false;
    if (lstat(dir, &st) != 0) return false;
    if (st.st_uid == geteuid()) chmod(dir, 0755);
  }
  if (!S_ISDIR(st.st_mode)) {
    rl_log_err("ipc dir %s is not a directory", dir);
    return false;
  }
  if (st.st_uid != 0 && st.st_uid != geteuid()) {
    rl_log_err("ipc dir %s belongs to uid %d", dir, static_cast<int>(st.st_uid));
    return false;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    if (st.st_uid != geteuid() || chmod(dir, 0755) != 0) {
      rl_log_err("ipc dir %s is writable by others", dir);
      return false;
    }
  }
  return true;
}

// Only the owner and the bus group may connect to the socket file.
void RestrictSocketFile(const char* path, const PeerPolicy& policy) {
  if (policy.group != getegid() && chown(path, static_cast<uid_t>(-1), policy.group) != 0) {
    rl_log_warn("ipc socket %s: chown to gid %d failed: %s", path, static_cast<int>(policy.group),
                strerror(errno));
  }
  chmod(path, 0660);
}

void ServeConnection(int fd, const ReaderArgs& args) {
  if (!ConnectionAllowed(fd, args.policy)) {
    close(fd);
    return;
  }
  DeadlineSocketSource source(fd, kReceiveBudget);
  ReadResult result = ReadMessage(source);
  close(fd);  // the sender expects nothing back
  if (!result.message) {
    LogReadFailure(result);
    return;
  }
  if (args.handler != nullptr) args.handler(result.message.get(), args.context);
}

void* ReaderThread(void* raw) {
  ReaderArgs& args = *static_cast<ReaderArgs*>(raw);
  rl_log_debug("This is ipc thread, thread id is %u, gettid()=%lu\n",
               static_cast<unsigned>(pthread_self()),
               static_cast<unsigned long>(syscall(SYS_gettid)));
  prctl(PR_SET_NAME, "IPCread_thread");
  while (get_quitflag() == 0) {
    pollfd fds[2] = {{args.listen_fd, POLLIN, 0}, {args.wake_fd, POLLIN, 0}};
    int ready = poll(fds, 2, kQuitPollMs);
    if (ready <= 0) continue;
    if (fds[1].revents != 0) break;
    int fd = accept4(args.listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
      rl_log_err("accept failed: %s", strerror(errno));
      usleep(10 * 1000);  // do not spin while descriptors are exhausted
      continue;
    }
    ServeConnection(fd, args);
  }
  if (args.detached) CloseReader(&args);
  return nullptr;
}

}  // namespace

}  // namespace msgbus

extern "C" {

int ipc_run(IPC_HANDLER handler, void* context) {
  using namespace msgbus;
  IpcData& data = GlobalIpcData();
  int id = data.id.load();
  if (id <= 0) {
    rl_log_err("registe ipc failed");
    return -1;
  }
  data.handler = handler;
  data.context = context;

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    rl_log_err("create socket failed: %s", strerror(errno));
    return -1;
  }
  sockaddr_un address = IpcAddress(id);
  if (!EnsureSocketDirectory()) {
    close(fd);
    rl_log_err("bind failed: %s", "unsafe socket directory");
    return -1;
  }
  unlink(address.sun_path);  // a socket left behind by an earlier run
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    close(fd);
    unlink(address.sun_path);
    rl_log_err("bind failed: %s", strerror(error));
    return -1;
  }
  if (listen(fd, kBacklog) != 0) {
    int error = errno;
    close(fd);
    unlink(address.sun_path);
    rl_log_err("listen failed: %s", strerror(error));
    return -1;
  }
  PeerPolicy policy = LoadPeerPolicy();
  RestrictSocketFile(address.sun_path, policy);

  int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  auto* args = new ReaderArgs{fd, wake_fd, policy, handler, context};
  pthread_t thread;
  int error = wake_fd < 0 ? errno : pthread_create(&thread, nullptr, ReaderThread, args);
  if (error != 0) {
    delete args;
    if (wake_fd >= 0) close(wake_fd);
    close(fd);
    unlink(address.sun_path);
    rl_log_err("pthread_create failed: %s", strerror(error));
    return -1;
  }
  rl_log_debug("ipc create thread sucess\n");
  data.listen_fd = fd;
  data.reader = args;
  data.thread = thread;
  return 0;
}

int ipc_unregister(void) {
  msgbus::IpcData& data = msgbus::GlobalIpcData();
  if (data.reader != nullptr) {
    msgbus::ReaderArgs* reader = data.reader;
    uint64_t one = 1;
    if (write(reader->wake_fd, &one, sizeof one) < 0) {
      // Cannot fail on a fresh eventfd; the reader also ends on the quit flag.
    }
    if (pthread_equal(pthread_self(), data.thread)) {
      // Called from a handler: the reader ends once the handler returns.
      reader->detached = true;
      pthread_detach(data.thread);
    } else {
      pthread_join(data.thread, nullptr);
      msgbus::CloseReader(reader);
    }
    data.reader = nullptr;
    rl_log_debug("leave thread\n");
  }
  data.handler = nullptr;
  data.context = nullptr;
  data.id.store(0);
  data.listen_fd = -1;
  return 0;
}

}  // extern "C"
