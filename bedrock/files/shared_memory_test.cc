// Shared memory by key: System V objects, so this binary runs in the unit
// sandbox and unshares one more IPC namespace for itself.
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "bedrock/rl_shm.h"

namespace {

// Checks creation, attachment and detachment of a keyed segment, and compares the results with
// what shmget and shmctl report directly. The suite first moves into an IPC namespace of its own,
// so the fixed key cannot meet a segment of the host. Each test expects the key to be free, and
// TearDown removes whatever segment is left under it.
constexpr int kKey = 0x52420028;
constexpr size_t kSize = 64 * 1024;

class SharedMemoryTest : public ::testing::Test {
 protected:
  // Runs once, before the first test; SetUp then fails each test if the namespace could not be
  // made, so none touches the host's segments.
  static void SetUpTestSuite() { isolated_ = unshare(CLONE_NEWIPC) == 0; }

  void SetUp() override {
    ASSERT_TRUE(isolated_) << "needs an IPC namespace of its own (run it in the unit sandbox)";
    ASSERT_EQ(shmget(kKey, 0, 0), -1) << "the key is free at the start";
  }

  void TearDown() override {
    int id = shmget(kKey, 0, 0);
    // Needed because detaching alone never removes a segment, and the next test requires a free
    // key.
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
  }

  static bool isolated_;
};

bool SharedMemoryTest::isolated_ = false;

TEST_F(SharedMemoryTest, CreatesOnceThenAttachesTheSameSegment) {
  int created = -1;
  char* first = static_cast<char*>(rl_shm_get(kKey, kSize, 1, &created));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first, reinterpret_cast<char*>(-1));
  EXPECT_EQ(created, 1);
  strcpy(first, "state word");

  char* second = static_cast<char*>(rl_shm_get(kKey, kSize, 1, &created));
  ASSERT_NE(second, nullptr);
  // The variable still held 1 from the first call, so 0 shows that it was written again.
  EXPECT_EQ(created, 0);
  EXPECT_STREQ(second, "state word");

  shmid_ds info = {};
  ASSERT_EQ(shmctl(shmget(kKey, 0, 0), IPC_STAT, &info), 0);
  EXPECT_EQ(info.shm_perm.mode & 0777, 0666);
  EXPECT_EQ(info.shm_segsz, kSize);
  // Attachments are counted one by one, even when a single process holds both.
  EXPECT_EQ(info.shm_nattch, 2u);

  EXPECT_EQ(rl_shm_delete(first), 0);
  EXPECT_EQ(rl_shm_delete(second), 0);
  EXPECT_GE(shmget(kKey, 0, 0), 0) << "detaching leaves the segment";
  EXPECT_EQ(rl_shm_delete(second), -1) << "no longer attached";
}

TEST_F(SharedMemoryTest, MissingSegmentIsNotCreatedWithoutLeave) {
  int created = 7;
  EXPECT_EQ(rl_shm_get(kKey, kSize, 0, &created), nullptr);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(shmget(kKey, 0, 0), -1);
  void* address = rl_shm_get(kKey, kSize, 1, nullptr);
  ASSERT_NE(address, nullptr);
  rl_shm_delete(address);
  // Key 0 is IPC_PRIVATE, which asks for a new segment even in the first lookup. The size of 0
  // makes that fail with an error other than ENOENT, so no creation is tried.
  EXPECT_EQ(rl_shm_get(0, kSize, 1, &created), nullptr) << "key 0 names no segment";
}

TEST_F(SharedMemoryTest, AnotherProcessSeesWhatWasWritten) {
  int* word = static_cast<int*>(rl_shm_get(kKey, kSize, 1, nullptr));
  ASSERT_NE(word, nullptr);
  *word = 0;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int created = -1;
    // The child inherits the parent's mapping, but attaches again by key to test the lookup from a
    // second process.
    int* mine = static_cast<int*>(rl_shm_get(kKey, kSize, 1, &created));
    if (mine == nullptr || created != 0) _exit(1);
    *mine = 1;
    _exit(rl_shm_delete(mine) == 0 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Read only after waitpid, when the child's write is certain to be done.
  EXPECT_EQ(*word, 1);
  rl_shm_delete(word);
}

}  // namespace
