// The select-event set over real descriptors: socket pairs, pipes, a file and
// a loopback TCP connection for out-of-band data.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bedrock/rl_select_event.h"

namespace bedrock_test {
namespace {

// Gives each test an empty set without O_NONBLOCK and a connected socket pair. A test adds one end
// to the set and writes to the other to make the first readable; a fresh socket is writable at
// once because its send buffer is empty.
class SelectEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0);
    set_ = rl_select_event_init(0);
    ASSERT_NE(set_, nullptr);
  }
  void TearDown() override {
    // Also reached when SetUp stopped early: the set may then be null, which is answered with -1,
    // and closing descriptor -1 merely fails.
    rl_select_event_free(set_);
    close(pair_[0]);
    close(pair_[1]);
  }

  int pair_[2] = {-1, -1};
  rl_select_event_t* set_ = nullptr;
};

TEST_F(SelectEventTest, ReportsReadableAndWritable) {
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_READ | RL_SELECT_WRITE), 0);
  EXPECT_EQ(set_->max_fd, pair_[0]);
  // Nothing to read yet: only writable.
  EXPECT_EQ(rl_select_event_poll(set_, 0), 1);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[0]), RL_SELECT_WRITE);

  // Written to the other end, so that pair_[0] becomes readable while staying writable.
  ASSERT_EQ(write(pair_[1], "x", 1), 1);
  // select() counts every reported condition.
  EXPECT_EQ(rl_select_event_poll(set_, -1), 2);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[0]), RL_SELECT_READ | RL_SELECT_WRITE);
  // This end was never added, so it has no bit in any of the sets.
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[1]), 0);
}

TEST_F(SelectEventTest, AddingAgainReplacesTheChoiceAndDelStopsWatching) {
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_READ | RL_SELECT_WRITE), 0);
  ASSERT_EQ(rl_select_event_add(set_, pair_[1], RL_SELECT_WRITE), 0);
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_READ), 0);
  ASSERT_EQ(write(pair_[1], "x", 1), 1);
  // One for pair_[0] readable and one for pair_[1] writable. Had the second add merged with the
  // first, pair_[0] would count as writable too and the result would be 3.
  EXPECT_EQ(rl_select_event_poll(set_, 0), 2);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[0]), RL_SELECT_READ);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[1]), RL_SELECT_WRITE);

  ASSERT_EQ(rl_select_event_del(set_, pair_[1]), 0);
  // Taken before the poll to show that deleting a descriptor does not lower the bound, even if the
  // deleted one was the highest.
  int highest = set_->max_fd;
  EXPECT_EQ(rl_select_event_poll(set_, 0), 1);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[1]), 0);
  EXPECT_EQ(set_->max_fd, highest);
}

TEST_F(SelectEventTest, PollTimesOutWhenNothingIsReady) {
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_READ), 0);
  EXPECT_EQ(rl_select_event_poll(set_, 20), 0);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[0]), 0);
}

TEST_F(SelectEventTest, ResetForgetsEveryDescriptor) {
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_WRITE), 0);
  ASSERT_EQ(select_fdevents_reset(set_, O_NONBLOCK), 0);
  EXPECT_EQ(set_->max_fd, -1);
  EXPECT_EQ(set_->flags, O_NONBLOCK);
  // pair_[0] is still writable, so a result of 0 shows that its interest is gone.
  EXPECT_EQ(rl_select_event_poll(set_, 0), 0);
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[0]), 0);
}

// Needs TCP, where a byte sent with MSG_OOB raises the exceptional condition at the receiver.
TEST_F(SelectEventTest, ExceptionalConditionOfOutOfBandData) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays 0, so the system picks a free one at bind; getsockname then reads it back into
  // address for the client to connect to.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int server = accept(listener, nullptr, nullptr);
  ASSERT_GE(server, 0);

  // No read or write interest: the descriptor is watched for exceptional conditions alone.
  ASSERT_EQ(rl_select_event_add(set_, server, 0), 0);
  EXPECT_EQ(rl_select_event_poll(set_, 0), 0);
  ASSERT_EQ(send(client, "!", 1, MSG_OOB), 1);
  // The 5 seconds are an upper limit for the byte to arrive; the poll returns as soon as it does.
  EXPECT_EQ(rl_select_event_poll(set_, 5000), 1);
  EXPECT_EQ(rl_select_event_get_event(set_, server), RL_SELECT_EXCEPT);
  close(server);
  close(client);
  close(listener);
}

TEST_F(SelectEventTest, AddedDescriptorsCloseOnExec) {
  ASSERT_EQ(rl_select_event_add(set_, pair_[0], RL_SELECT_READ), 0);
  EXPECT_EQ(fcntl(pair_[0], F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // The fixture's set was made with flags 0, so add leaves the descriptor blocking.
  EXPECT_EQ(fcntl(pair_[0], F_GETFL) & O_NONBLOCK, 0);
}

TEST(SelectEventFlagsTest, NonBlockingIsAddedToTheOtherStatusFlags) {
  char path[] = "/tmp/select_event_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The open descriptor keeps the file usable, and nothing stays behind in /tmp whether the test
  // passes or fails.
  unlink(path);
  // A flag that add would wipe out if it wrote O_NONBLOCK alone.
  ASSERT_EQ(fcntl(fd, F_SETFL, O_APPEND), 0);
  rl_select_event_t* set = rl_select_event_init(O_NONBLOCK);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(rl_select_event_add(set, fd, RL_SELECT_WRITE), 0);
  int status = fcntl(fd, F_GETFL);
  EXPECT_EQ(status & O_NONBLOCK, O_NONBLOCK);
  EXPECT_EQ(status & O_APPEND, O_APPEND);
  rl_select_event_free(set);
  close(fd);
}

TEST_F(SelectEventTest, BadDescriptorsAndNullAreRefused) {
  // The first number past the usable range of 0 to 1023.
  EXPECT_EQ(rl_select_event_add(set_, 1024, RL_SELECT_READ), -1);
  EXPECT_EQ(rl_select_event_add(set_, -1, RL_SELECT_READ), -1);
  EXPECT_EQ(rl_select_event_del(set_, 1024), -1);
  EXPECT_EQ(rl_select_event_del(set_, -1), -1);
  EXPECT_EQ(rl_select_event_get_event(set_, 1024), -1);
  EXPECT_EQ(rl_select_event_get_event(set_, -1), -1);

  // A descriptor that is not open would make every poll fail.
  int closed = dup(pair_[0]);
  close(closed);
  EXPECT_EQ(rl_select_event_add(set_, closed, RL_SELECT_READ), -1);
  // The refusal comes before the set is touched, so the bound and the interest sets are unchanged
  // and the next poll succeeds.
  EXPECT_EQ(set_->max_fd, -1);
  EXPECT_EQ(rl_select_event_poll(set_, 0), 0);

  EXPECT_EQ(rl_select_event_add(nullptr, pair_[0], RL_SELECT_READ), -1);
  EXPECT_EQ(rl_select_event_del(nullptr, pair_[0]), -1);
  EXPECT_EQ(rl_select_event_poll(nullptr, 0), -1);
  EXPECT_EQ(rl_select_event_get_event(nullptr, pair_[0]), -1);
  EXPECT_EQ(select_fdevents_reset(nullptr, 0), -1);
  EXPECT_EQ(rl_select_event_free(nullptr), -1);
}

TEST_F(SelectEventTest, FailedPollReportsNoEvent) {
  // A second descriptor for the same socket: it can be closed behind the set's back while pair_[0]
  // stays open for TearDown.
  int doomed = dup(pair_[0]);
  ASSERT_EQ(rl_select_event_add(set_, doomed, RL_SELECT_WRITE), 0);
  ASSERT_EQ(rl_select_event_add(set_, pair_[1], RL_SELECT_WRITE), 0);
  EXPECT_EQ(rl_select_event_poll(set_, 0), 2);
  close(doomed);
  // The closed number is still in the interest set, so select() fails as a whole, although
  // pair_[1] is ready.
  EXPECT_EQ(rl_select_event_poll(set_, 0), -1);
  // pair_[1] was reported writable by the poll before. Now 0 is expected, because a failed poll
  // empties the result sets.
  EXPECT_EQ(rl_select_event_get_event(set_, pair_[1]), 0);
}

}  // namespace
}  // namespace bedrock_test
