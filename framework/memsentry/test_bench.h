// The test-bench switch: while the system watcher runs on the test bench,
// every process reports and mirrors its log lines to the log server.
#ifndef FRAMEWORK_MEMSENTRY_TEST_BENCH_H_
#define FRAMEWORK_MEMSENTRY_TEST_BENCH_H_

namespace memsentry {

// True when status 29/192 is 1 and /config/basictest.sh exists.
bool OnTestBench();

// Opens the log facility's raw channel to broadcast on eth0 with the
// device's MAC address (status 29/16).
void OpenTestBenchLogChannel();

}  // namespace memsentry

#endif  // FRAMEWORK_MEMSENTRY_TEST_BENCH_H_
