// One environment read and one write through libhwkit, beside a plain read
// of the partition file. Runs inside the unit sandbox on emulated partitions
// /dev/mtd6 and /dev/mtd7 that it makes with envtool.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hwkit/hwkit_env.h"

extern char** environ;

namespace {

// A read of the partition file must return exactly this many bytes, or its benchmark stops with an
// error.
constexpr size_t kImageSize = 0x40000;

// Replaces path with a fresh image; true only when envtool started, exited by itself and returned
// zero. The unlink result is ignored, since there may be no file yet.
bool MakeCopy(const char* path, const char* flags) {
  unlink(path);
  const char* argv[] = {
      "/app/bin/envtool",        "mkimage",    "-o",      path,   "--flags", flags,
      "HWA_0=0C:11:05:00:00:01", "model=IM-7", "bench=0", nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    return false;
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MakePartitions() {
  // The static is set once per process, so the benchmarks share one pair of partitions, and a
  // failure is remembered, not retried.
  static const bool made = MakeCopy("/dev/mtd6", "1") && MakeCopy("/dev/mtd7", "0");
  return made;
}

void BM_PartitionFileRead(benchmark::State& state) {
  if (!MakePartitions()) return state.SkipWithError("cannot make the partitions");
  std::vector<char> image(kImageSize);
  // Open and close are inside the timed loop, so the figure is for a whole access, not the read
  // alone.
  for (auto _ : state) {
    const int fd = open("/dev/mtd6", O_RDONLY);
    const ssize_t n = read(fd, image.data(), image.size());
    close(fd);
    if (n != static_cast<ssize_t>(kImageSize)) return state.SkipWithError("short read");
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_PartitionFileRead);

void BM_EnvRead(benchmark::State& state) {
  if (!MakePartitions()) return state.SkipWithError("cannot make the partitions");
  char value[32];
  for (auto _ : state) {
    if (hwkit_get_value_from_env("HWA_0", value, sizeof value) != 0) {
      return state.SkipWithError("read failed");
    }
  }
}
BENCHMARK(BM_EnvRead)->Unit(benchmark::kMillisecond);

void BM_EnvWrite(benchmark::State& state) {
  if (!MakePartitions()) return state.SkipWithError("cannot make the partitions");
  int round = 0;
  for (auto _ : state) {
    // The value changes on each iteration, so within one run no write repeats the one before. The
    // count starts again at 1 whenever the framework calls this function anew.
    if (hwkit_set_value_to_env("bench", std::to_string(++round).c_str()) != 0) {
      return state.SkipWithError("write failed");
    }
  }
}
BENCHMARK(BM_EnvWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
