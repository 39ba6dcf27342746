// Messages per second and mean latency of ipc_send to a handler in another
// thread, beside a bare Unix-socket connect, write and close to a plain
// accept loop. Runs inside the unit sandbox (it uses /var/ipc).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "msgbus.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What the receiving side has seen: messages and the sum of their latencies.
struct Receipts {
  std::atomic<int64_t> count{0};
  std::atomic<int64_t> latency_ns{0};

  void Record(int64_t sent_ns) {
    latency_ns.fetch_add(NowNs() - sent_ns, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_release);
  }
  void WaitFor(int64_t n) const {
    while (count.load(std::memory_order_acquire) < n) std::this_thread::yield();
  }
};

// Each message carries its send time in its first eight payload bytes.
std::vector<char> Payload(size_t size) {
  return std::vector<char>(size < 8 ? 8 : size, 'x');
}

void Report(benchmark::State& state, const Receipts& receipts, int64_t sent) {
  receipts.WaitFor(sent);
  state.SetItemsProcessed(sent);
  state.counters["mean_latency_us"] =
      receipts.count > 0 ? receipts.latency_ns.load() / 1000.0 / receipts.count.load() : 0.0;
}

Receipts g_bus_receipts;

void OnBusMessage(IPC_MSG* msg, void*) {
  int64_t sent;
  memcpy(&sent, msg->data, sizeof sent);
  g_bus_receipts.Record(sent);
}

void BM_IpcSend(benchmark::State& state) {
  static bool listening = [] {
    ipc_register(IPC_ID_LINKWARDEN);
    return ipc_run(OnBusMessage, nullptr) == 0;
  }();
  if (!listening) {
    state.SkipWithError("ipc_run failed (run inside the unit sandbox: bench/run)");
    return;
  }
  g_bus_receipts.count = 0;
  g_bus_receipts.latency_ns = 0;
  std::vector<char> payload = Payload(state.range(0));
  int64_t sent = 0;
  for (auto _ : state) {
    int64_t now = NowNs();
    memcpy(payload.data(), &now, sizeof now);
    // A full accept queue refuses at once; try again, as callers that must
    // get a message through do.
    while (ipc_send(IPC_ID_LINKWARDEN, 0x100, 0, 0, payload.data(),
                    static_cast<int>(payload.size())) != 0) {
      std::this_thread::yield();
    }
    ++sent;
  }
  Report(state, g_bus_receipts, sent);
}

// The baseline: the same connection per message, without the bus's framing,
// credential check or logging.
class BareListener {
 public:
  BareListener() {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address_.sun_family = AF_UNIX;
    strcpy(address_.sun_path, "/tmp/bare_baseline.sock");
    unlink(address_.sun_path);
    bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
    listen(fd_, 64);
    thread_ = std::thread([this] { Serve(); });
    thread_.detach();
  }
  const sockaddr_un& address() const { return address_; }
  Receipts receipts;

 private:
  void Serve() {
    std::vector<char> buffer(IPC_MAX_MSG_LEN);
    for (;;) {
      int conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      size_t got = 0;
      ssize_t n;
      while ((n = read(conn, buffer.data() + got, buffer.size() - got)) > 0) got += n;
      close(conn);
      if (got >= 8) {
        int64_t sent;
        memcpy(&sent, buffer.data(), sizeof sent);
        receipts.Record(sent);
      }
    }
  }
  int fd_;
  sockaddr_un address_{};
  std::thread thread_;
};

void BM_BareUnixSocketBaseline(benchmark::State& state) {
  static BareListener listener;
  listener.receipts.count = 0;
  listener.receipts.latency_ns = 0;
  std::vector<char> payload = Payload(state.range(0));
  int64_t sent = 0;
  for (auto _ : state) {
    int64_t now = NowNs();
    memcpy(payload.data(), &now, sizeof now);
    for (;;) {
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&listener.address()),
                  sizeof listener.address()) == 0) {
        ssize_t n = write(fd, payload.data(), payload.size());
        close(fd);
        if (n == static_cast<ssize_t>(payload.size())) break;
      } else {
        close(fd);
      }
      std::this_thread::yield();
    }
    ++sent;
  }
  Report(state, listener.receipts, sent);
}

BENCHMARK(BM_IpcSend)->Arg(0)->Arg(256)->Arg(IPC_MAX_DATA_LEN)->UseRealTime();
BENCHMARK(BM_BareUnixSocketBaseline)->Arg(0)->Arg(256)->Arg(IPC_MAX_DATA_LEN)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
