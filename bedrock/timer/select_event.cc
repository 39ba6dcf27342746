// The select-event set: interest sets kept between polls, result sets filled
// by each poll.
#include <fcntl.h>
#include <sys/select.h>

#include <cstdlib>

#include "bedrock/rl_select_event.h"

namespace {

// Descriptors 0 to 1023 are accepted, even where fd_set has room for more.
constexpr int kMaxDescriptors = 1024;
static_assert(FD_SETSIZE >= kMaxDescriptors, "fd_set holds every usable descriptor");

// Guards the FD_ macros, which index into a fixed bit array without a range check. The functions
// that take a descriptor call this first.
bool IsUsable(int fd) {
  return fd >= 0 && fd < kMaxDescriptors;
}

void SetOrClear(int fd, bool wanted, fd_set* set) {
  if (wanted) {
    FD_SET(fd, set);
  } else {
    FD_CLR(fd, set);
  }
}

}  // namespace

extern "C" {

rl_select_event_t* rl_select_event_init(int flags) {
  auto* set = static_cast<rl_select_event_t*>(calloc(1, sizeof(rl_select_event_t)));
  if (set == nullptr) return nullptr;
  set->flags = flags;
  // With -1 an empty set polls with max_fd + 1 = 0, so select() examines no descriptor. The
  // descriptor sets start empty through calloc.
  set->max_fd = -1;
  return set;
}

int rl_select_event_free(rl_select_event_t* set) {
  if (set == nullptr) return -1;
  free(set);
  return 0;
}

int select_fdevents_reset(rl_select_event_t* set, int flags) {
  if (set == nullptr) return -1;
  FD_ZERO(&set->read_interest);
  FD_ZERO(&set->write_interest);
  FD_ZERO(&set->watched);
  set->max_fd = -1;
  set->flags = flags;
  return 0;
}

int rl_select_event_add(rl_select_event_t* set, int fd, int events) {
  if (set == nullptr || !IsUsable(fd)) return -1;
  // select() fails for the whole set on one closed descriptor: refuse it here.
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return -1;
  // Bits not asked for are cleared, so adding a descriptor again replaces its earlier choice.
  SetOrClear(fd, (events & RL_SELECT_READ) != 0, &set->read_interest);
  SetOrClear(fd, (events & RL_SELECT_WRITE) != 0, &set->write_interest);
  // Set whatever events holds: a descriptor added with 0 is still polled for exceptional
  // conditions.
  FD_SET(fd, &set->watched);
  if (fd > set->max_fd) set->max_fd = fd;
  if ((set->flags & O_NONBLOCK) == 0) return 0;
  // F_SETFL replaces the status flags as a whole, so the present ones are read and kept.
  int status = fcntl(fd, F_GETFL);
  if (status < 0) return -1;
  return fcntl(fd, F_SETFL, status | O_NONBLOCK);
}

// max_fd stays as it was: it is an upper bound, and a bound that is too high only makes select()
// look at more empty bits.
int rl_select_event_del(rl_select_event_t* set, int fd) {
  if (set == nullptr || !IsUsable(fd)) return -1;
  FD_CLR(fd, &set->read_interest);
  FD_CLR(fd, &set->write_interest);
  FD_CLR(fd, &set->watched);
  return 0;
}

int rl_select_event_poll(rl_select_event_t* set, int timeout_ms) {
  if (set == nullptr) return -1;
  // select() overwrites the sets it is given, so it works on copies and the interest survives for
  // the next poll.
  set->read_result = set->read_interest;
  set->write_result = set->write_interest;
  set->except_result = set->watched;
  struct timeval timeout;
  struct timeval* limit = nullptr;
  if (timeout_ms >= 0) {
    // 1500 ms becomes 1 s and 500000 us. A negative timeout leaves limit null, and select() then
    // waits without a time limit.
    timeout.tv_sec = timeout_ms / 1000;
    timeout.tv_usec = (timeout_ms % 1000) * 1000;
    limit = &timeout;
  }
  int ready =
      select(set->max_fd + 1, &set->read_result, &set->write_result, &set->except_result, limit);
  if (ready < 0) {
    // The sets say nothing after a failed select(): report no event.
    FD_ZERO(&set->read_result);
    FD_ZERO(&set->write_result);
    FD_ZERO(&set->except_result);
  }
  return ready;
}

// Answers from the result sets of the last poll and makes no system call; 0 means no event.
int rl_select_event_get_event(const rl_select_event_t* set, int fd) {
  if (set == nullptr || !IsUsable(fd)) return -1;
  int events = 0;
  if (FD_ISSET(fd, &set->read_result)) events |= RL_SELECT_READ;
  if (FD_ISSET(fd, &set->write_result)) events |= RL_SELECT_WRITE;
  if (FD_ISSET(fd, &set->except_result)) events |= RL_SELECT_EXCEPT;
  return events;
}

}  // extern "C"
