/*
 * Exercises ConfStore against real SQLite files in a temporary directory made for each test. A
 * simulated reboot deletes just the run-time database, so the next open has to seed again from the
 * defaults file and the saved database, and what it lists then is what really reached the
 * persistent file. Handles are closed before such a reboot, because an open one would go on using
 * the deleted files. The tests with several processes fork children that open handles of their own
 * and report through their exit status, since a failed expectation inside a child would not reach
 * the parent's test result.
 */
#include "conf_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace confstore {
namespace {

using Address = std::pair<int, int>;

class ConfStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "conf_store_test.XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` names the directory only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // These are names only. A test that skips WriteDefaults opens the store with no defaults file
    // and expects that to work.
    paths_ = {dir_ + "/run.db", dir_ + "/saved.db", dir_ + "/confstore.defaults"};
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the list has to include SQLite's side files: the
    // WAL pair, and the journal a killed save leaves. Names a test never created just fail to
    // unlink.
    for (const char* name : {"run.db", "run.db-wal", "run.db-shm", "saved.db", "saved.db-journal",
                             "confstore.defaults"}) {
      unlink((dir_ + "/" + name).c_str());
    }
    rmdir(dir_.c_str());
  }

  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  std::unique_ptr<ConfStore> Open() {
    std::string error;
    auto store = ConfStore::Open(paths_, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  // What a reboot does to the store: the run-time database in /tmp is gone.
  void Reboot() {
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((paths_.runtime_db + suffix).c_str());
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next open. Earlier contents are replaced.
  void WriteDefaults(const std::string& text) { std::ofstream(paths_.defaults) << text; }

  static std::optional<Value> Get(ConfStore& store, int id, int key) {
    std::optional<Value> value;
    EXPECT_TRUE(store.Get(id, key, &value)) << store.error();
    return value;
  }
  // Keyed by address so that groups compare as a whole. The table's primary key rules out
  // duplicates, so emplace drops nothing.
  static std::map<Address, Value> Group(ConfStore& store, int id) {
    std::vector<Setting> settings;
    EXPECT_TRUE(store.List(id, &settings)) << store.error();
    std::map<Address, Value> group;
    for (const Setting& s : settings) group.emplace(Address{s.id, s.key}, s.value);
    return group;
  }
  // Runs `body` in a child process; its status is the child's exit status.
  static pid_t Fork(const std::function<int()>& body) {
    const pid_t pid = fork();
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (pid == 0) _exit(body());
    return pid;
  }
  static void ExpectExitedWell(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  std::string dir_;
  StorePaths paths_;
};

// The value column has no declared type, so SQLite keeps the integer 7 and the text "7" as they
// were bound. An empty text counts as a set value, unlike a key that was never set.
TEST_F(ConfStoreTest, IntegersAndTextsShareOneKeySpace) {
  auto store = Open();
  EXPECT_EQ(Get(*store, 26, 160), std::nullopt);
  ASSERT_TRUE(store->Set(26, 160, int64_t{7}));
  ASSERT_TRUE(store->Set(26, 161, std::string("7")));
  ASSERT_TRUE(store->Set(26, 162, std::string("")));
  EXPECT_EQ(Get(*store, 26, 160), Value(int64_t{7}));
  EXPECT_EQ(Get(*store, 26, 161), Value(std::string("7")));
  EXPECT_EQ(Get(*store, 26, 162), Value(std::string("")));
  EXPECT_EQ(Get(*store, 27, 160), std::nullopt);

  // Replaces an integer with a text. The value is a bound parameter, so its quote and semicolon
  // are never parsed as SQL.
  ASSERT_TRUE(store->Set(26, 160, std::string("it's; DROP TABLE settings")));
  EXPECT_EQ(Get(*store, 26, 160), Value(std::string("it's; DROP TABLE settings")));

  // Another process's handle sees a set at once.
  auto other = Open();
  ASSERT_TRUE(other->Set(26, 161, int64_t{-3}));
  EXPECT_EQ(Get(*store, 26, 161), Value(int64_t{-3}));

  ASSERT_TRUE(store->Set(30, 2, int64_t{1}));
  ASSERT_TRUE(store->Set(30, 1, int64_t{1}));
  ASSERT_TRUE(store->Set(4, 9, int64_t{1}));
  std::vector<Setting> all;
  ASSERT_TRUE(store->List(std::nullopt, &all));
  std::vector<Address> order;
  for (const Setting& s : all) order.emplace_back(s.id, s.key);
  // The order is numeric: sorted as text, group 4 would come last.
  EXPECT_EQ(order,
            (std::vector<Address>{{4, 9}, {26, 160}, {26, 161}, {26, 162}, {30, 1}, {30, 2}}));
  EXPECT_EQ(Group(*store, 30).size(), 2u);
}

TEST_F(ConfStoreTest, SavedValuesWinOverShippedDefaultsAcrossReboots) {
  WriteDefaults(
      "# shipped defaults\n"
      "\n"
      "26 160 6\n"
      "  26   161   hello  world  \n"
      "26 162 06\n"
      "26 163 -1\n"
      "26 164\n"
      "17 1 dhcp # a hash in a value\n"
      "x 1 2\n"
      "17 -2 3\n"
      "17 1a 3\n");
  {
    auto store = Open();
    // Outer blanks are trimmed and inner ones kept, "06" stays a text where "6" becomes an
    // integer, and a line without a value gives an empty text.
    EXPECT_EQ(Group(*store, 26), (std::map<Address, Value>{
                                     {{26, 160}, int64_t{6}},
                                     {{26, 161}, std::string("hello  world")},
                                     {{26, 162}, std::string("06")},
                                     {{26, 163}, int64_t{-1}},
                                     {{26, 164}, std::string("")},
                                 }));
    // One entry only: the lines with key -2 and key 1a were skipped.
    EXPECT_EQ(Group(*store, 17),
              (std::map<Address, Value>{{{17, 1}, std::string("dhcp # a hash in a value")}}));

    ASSERT_TRUE(store->Set(26, 160, int64_t{3}));
    ASSERT_TRUE(store->Set(26, 170, std::string("new key")));
    ASSERT_TRUE(store->Set(17, 1, std::string("static")));
    // Writes just 160 and 170. Set clears the shipped mark on the rows it replaces, while 161 to
    // 164 still carry it and stay out.
    ASSERT_TRUE(store->Save(26));
    // A set after the save is not part of it.
    ASSERT_TRUE(store->Set(26, 171, int64_t{1}));
  }
  {
    auto store = Open();  // no reboot: the run-time values stay, nothing re-seeds
    EXPECT_EQ(Get(*store, 17, 1), Value(std::string("static")));
    EXPECT_EQ(Get(*store, 26, 171), Value(int64_t{1}));
  }
  Reboot();
  // A newer firmware ships other defaults: they apply where nothing was saved.
  WriteDefaults("26 160 5\n26 161 changed\n17 1 dhcp\n");
  auto store = Open();
  // 160 is seeded as 5 and then overwritten by the saved 3, 161 takes the new default, and 170
  // comes from the saved database alone. 162 to 164 are in neither source now, and 171 was set
  // after the save.
  EXPECT_EQ(Group(*store, 26), (std::map<Address, Value>{
                                   {{26, 160}, int64_t{3}},
                                   {{26, 161}, std::string("changed")},
                                   {{26, 170}, std::string("new key")},
                               }));
  EXPECT_EQ(Get(*store, 17, 1), Value(std::string("dhcp")));  // group 17 was never saved

  // A second save replaces the group, value types included.
  ASSERT_TRUE(store->Set(26, 170, int64_t{9}));
  // 160 was not set since the reboot, but seeding stores saved values without the shipped mark, so
  // this save writes it again. The last check below depends on that.
  ASSERT_TRUE(store->Save(26));
  store.reset();
  Reboot();
  store = Open();
  EXPECT_EQ(Get(*store, 26, 170), Value(int64_t{9}));
  EXPECT_EQ(Get(*store, 26, 160), Value(int64_t{3}));
}

TEST_F(ConfStoreTest, FailuresAreReported) {
  std::string error;
  StorePaths paths = paths_;
  // SQLite can create a database file but not its directory.
  paths.runtime_db = dir_ + "/missing/run.db";
  EXPECT_EQ(ConfStore::Open(paths, &error), nullptr);
  EXPECT_NE(error.find("missing/run.db"), std::string::npos) << error;

  paths = paths_;
  paths.defaults = dir_;  // a directory cannot be read as the defaults file
  error.clear();
  EXPECT_EQ(ConfStore::Open(paths, &error), nullptr);
  EXPECT_FALSE(error.empty());

  paths = paths_;
  // A missing directory gives ENOENT just like a missing file, so the open takes it as nothing
  // saved and succeeds. The failure first shows when Save tries to create the database.
  paths.persistent_db = dir_ + "/missing/saved.db";
  std::unique_ptr<ConfStore> store = ConfStore::Open(paths, &error);
  ASSERT_NE(store, nullptr) << error;
  ASSERT_TRUE(store->Set(17, 1, int64_t{1}));
  EXPECT_FALSE(store->Save(17));
  EXPECT_NE(store->error().find("missing/saved.db"), std::string::npos) << store->error();
}

// A save killed half-way leaves the persistent group as it was before; one
// killed after its commit leaves the new group. Never a mix.
TEST_F(ConfStoreTest, InterruptedSaveKeepsThePreviousGroup) {
  // 3000 values of just over 1000 bytes make a save of about 3 MB, long enough for the polling
  // below to have a chance of catching it.
  constexpr int kKeys = 3000;
  const std::string padding(1000, 'x');
  auto text = [&](const char* era, int key) { return era + std::to_string(key) + padding; };
  auto store = Open();
  for (int key = 0; key < kKeys; ++key) ASSERT_TRUE(store->Set(40, key, text("old", key)));
  ASSERT_TRUE(store->Save(40));
  for (int key = 0; key < kKeys; ++key) ASSERT_TRUE(store->Set(40, key, text("new", key)));

  const std::string journal = paths_.persistent_db + "-journal";
  // The child opens its own handle, as an SQLite connection must not be used across a fork. It
  // finds the run-time database seeded and saves the "new" values set above.
  const pid_t saver = Fork([&] {
    std::string error;
    auto own = ConfStore::Open(paths_, &error);
    return own && own->Save(40) ? 0 : 1;
  });
  bool exited = false;
  struct stat st;
  // The first save deleted its journal on commit, so one that appears now belongs to the child.
  // The loop polls without sleeping because the journal exists only while the save runs.
  while (stat(journal.c_str(), &st) != 0) {
    int status = 0;
    // Without this check the loop would never end if the journal came and went between two polls.
    if (waitpid(saver, &status, WNOHANG) == saver) {
      exited = true;
      break;
    }
  }
  if (!exited) {
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
  }
  // Deleting the journal is what commits the save, so this must be checked after the child is
  // dead: a journal still there means "old", none means "new".
  const bool cut_short = stat(journal.c_str(), &st) == 0;
  RecordProperty("cut_short", cut_short ? "yes" : "no");

  store.reset();
  // The run-time database holds the "new" values either way; only seeding again shows the
  // persistent ones and rolls back a leftover journal.
  Reboot();
  store = Open();
  const auto group = Group(*store, 40);
  ASSERT_EQ(group.size(), size_t{kKeys});
  const char* era = cut_short ? "old" : "new";
  for (int key = 0; key < kKeys; ++key) {
    ASSERT_EQ(group.at({40, key}), Value(text(era, key))) << "key " << key;
  }
}

// Two processes of two threads each set keys of their own and keys they
// share, and save the groups as they go: every set and every save lands.
TEST_F(ConfStoreTest, ConcurrentProcessesAndThreadsLoseNothing) {
  constexpr int kKeys = 150;
  auto writer = [&](int process) {
    return Fork([&, process] {
      std::string error;
      auto store = ConfStore::Open(paths_, &error);
      if (!store) return 1;
      bool ok = true;
      std::vector<std::thread> threads;
      for (int thread = 0; thread < 2; ++thread) {
        threads.emplace_back([&, thread] {
          const int group = 50 + thread;
          for (int i = 0; i < kKeys; ++i) {
            // Process 0 uses keys 0 to 149 and process 1 uses 1000 to 1149, so groups 50 and 51
            // end with 300 settings each.
            const int key = process * 1000 + i;
            ok = store->Set(group, key, int64_t{key}) && ok;
            ok = store->Set(52, i, "p" + std::to_string(process) + "t" + std::to_string(thread)) &&
                 ok;
            // Saves after i = 49, 99 and 149, so each thread's last save follows its last set.
            if (i % 50 == 49) ok = store->Save(group) && ok;
          }
        });
      }
      for (std::thread& t : threads) t.join();
      return ok ? 0 : 2;
    });
  };
  // The temporary handle closes at once, so the children inherit no connection.
  Open();  // seeded before the writers start
  const pid_t first = writer(0);
  const pid_t second = writer(1);
  ExpectExitedWell(first);
  ExpectExitedWell(second);

  auto expect_groups = [&](ConfStore& store) {
    for (int group = 50; group <= 51; ++group) {
      const auto settings = Group(store, group);
      EXPECT_EQ(settings.size(), size_t{2 * kKeys}) << "group " << group;
      for (const auto& [address, value] : settings) {
        EXPECT_EQ(value, Value(int64_t{address.second}));
      }
    }
  };
  auto store = Open();
  expect_groups(*store);
  const auto shared = Group(*store, 52);
  EXPECT_EQ(shared.size(), size_t{kKeys});
  for (const auto& [address, value] : shared) {
    const std::string& text = std::get<std::string>(value);
    EXPECT_TRUE(text == "p0t0" || text == "p0t1" || text == "p1t0" || text == "p1t1") << text;
  }
  store.reset();
  Reboot();
  store = Open();
  expect_groups(*store);
  EXPECT_TRUE(Group(*store, 52).empty());
}

// Processes that open the fresh store at the same moment seed it once: none
// of them finds a value it has set reset to the default by another's seeding.
TEST_F(ConfStoreTest, SimultaneousFirstOpensSeedOnce) {
  constexpr int kProcesses = 8;
  std::string defaults;
  for (int i = 0; i < kProcesses; ++i) defaults += "70 " + std::to_string(i) + " 0\n";
  WriteDefaults(defaults + "26 160 6\n");
  for (int round = 0; round < 4; ++round) {
    Reboot();
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      children.push_back(Fork([&, i] {
        close(start[1]);
        char byte;
        // End of file comes only when no process holds the write end any more, which is why each
        // child closes its own copy first.
        if (read(start[0], &byte, 1) != 0) return 3;  // released when the pipe closes
        std::string error;
        auto store = ConfStore::Open(paths_, &error);
        if (!store || !store->Set(70, i, int64_t{1})) return 1;
        return 0;
      }));
    }
    close(start[0]);
    // Closing the last write end releases the waiting children together.
    close(start[1]);
    for (const pid_t child : children) ExpectExitedWell(child);
    auto store = Open();
    const auto group = Group(*store, 70);
    ASSERT_EQ(group.size(), size_t{kProcesses});
    for (const auto& [address, value] : group) {
      // A second seeding after a child's set would have put the default 0 back.
      EXPECT_EQ(value, Value(int64_t{1})) << "round " << round << " key " << address.second;
    }
    EXPECT_EQ(Get(*store, 26, 160), Value(int64_t{6}));
  }
}

}  // namespace
}  // namespace confstore
