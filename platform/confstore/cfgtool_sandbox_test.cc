// cfgtool as a person, a test or the simulator runs it inside the unit.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conf_store.h"

namespace {

// The status stays -1 when the tool could not be started for lack of pipes or did not exit
// normally.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads until end of file, which comes only once every write end of the pipe is closed, then
// closes `fd` itself.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

ToolRun Cfgtool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/app/bin/cfgtool"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into `words`, which must not change from here until execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  int err[2];
  ToolRun run;
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers or flushing the
    // output buffers copied from the test process.
    _exit(127);
  }
  // The parent has to give up its write ends, or Drain would never see the end of the output.
  close(out[1]);
  close(err[1]);
  run.out = Drain(out[0]);
  run.err = Drain(err[0]);
  int status = 0;
  // Waiting comes after draining: a tool blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Imitates a restart by deleting the working database with its write-ahead log and shared-memory
// file, so that only saved settings can come back. A file that is already absent does no harm.
void Reboot() {
  for (const char* path : {"/tmp/confstore.db", "/tmp/confstore.db-wal", "/tmp/confstore.db-shm"}) {
    unlink(path);
  }
}

// Reads through the library instead of the tool, because the tool's text output does not show
// whether 42 is stored as an integer or as a string.
confstore::Value StoredValue(int id, int key) {
  std::string error;
  auto store = confstore::ConfStore::Open(confstore::BoardStorePaths(), &error);
  std::optional<confstore::Value> value;
  EXPECT_TRUE(store && store->Get(id, key, &value)) << error;
  return value.value_or(confstore::Value(std::string("<unset>")));
}

TEST(CfgtoolSandboxTest, GetSetSaveAndDump) {
  // Nothing in this test sets this key, so the store must already supply it.
  ToolRun get = Cfgtool({"get", "26", "160"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, "6\n");

  EXPECT_EQ(Cfgtool({"set", "40", "2", "42"}).status, 0);
  EXPECT_EQ(Cfgtool({"set", "40", "1", "hello world"}).status, 0);
  // As an integer this would print as 42, so the leading zero keeps it a string.
  EXPECT_EQ(Cfgtool({"set", "40", "10", "042"}).status, 0);
  EXPECT_EQ(Cfgtool({"set", "40", "3", "two\nlines \\ here"}).status, 0);
  EXPECT_EQ(Cfgtool({"set", "41", "1", ""}).status, 0);
  EXPECT_EQ(StoredValue(40, 2), confstore::Value(int64_t{42}));
  EXPECT_EQ(StoredValue(40, 10), confstore::Value(std::string("042")));
  EXPECT_EQ(Cfgtool({"get", "40", "1"}).out, "hello world\n");

  ToolRun dump = Cfgtool({"dump", "40"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // Keys sort as numbers, so 10 follows 3, and the escaped newline keeps each setting on one line.
  EXPECT_EQ(dump.out,
            "40 1 hello world\n"
            "40 2 42\n"
            "40 3 two\\nlines \\\\ here\n"
            "40 10 042\n");
  EXPECT_EQ(Cfgtool({"dump"}).out,
            "26 160 6\n"
            "40 1 hello world\n"
            "40 2 42\n"
            "40 3 two\\nlines \\\\ here\n"
            "40 10 042\n"
            "41 1 \n");
  EXPECT_EQ(Cfgtool({"dump", "99"}).out, "");

  // Only configuration 40 is saved, so after the restart 40 must survive and 41 must not.
  EXPECT_EQ(Cfgtool({"save", "40"}).status, 0);
  Reboot();
  EXPECT_EQ(Cfgtool({"get", "40", "2"}).out, "42\n");
  EXPECT_EQ(StoredValue(40, 2), confstore::Value(int64_t{42}));
  ToolRun unset = Cfgtool({"get", "41", "1"});  // group 41 was not saved
  EXPECT_EQ(unset.status, 1);
  EXPECT_EQ(unset.out, "");
  EXPECT_NE(unset.err.find("not set"), std::string::npos) << unset.err;
}

// Run checks the words before it opens the store, so these cases end with status 2 and not the 1
// of a store failure. "-1" fails because only digits are accepted, and 99999999999 because it
// exceeds an int.
TEST(CfgtoolSandboxTest, BadUsageIsRefusedWithAMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"get"},
      {"get", "26"},
      {"get", "26", "160", "1"},
      {"get", "x", "160"},
      {"get", "26", "-1"},
      {"get", "26", "99999999999"},
      {"set", "26", "160"},
      {"save"},
      {"save", "26", "27"},
      {"dump", "26", "27"},
      {"dump", "all"},
      {"frob", "1"},
  };
  for (const auto& args : cases) {
    const ToolRun run = Cfgtool(args);
    std::string words;
    for (const std::string& word : args) words += word + " ";
    EXPECT_EQ(run.status, 2) << words;
    // The usage text belongs on stderr, so a script that captures the output receives nothing.
    EXPECT_EQ(run.out, "") << words;
    EXPECT_NE(run.err.find("usage: cfgtool"), std::string::npos) << words << run.err;
  }
}

}  // namespace
