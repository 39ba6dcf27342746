// The timer list, driven through a clock the test sets: due times, list
// order, ownership of the records, and callbacks that change the list while
// the owner's loop runs, from one thread and from several.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bedrock/rl_timer.h"
#include "timer_clock.h"
#include "timer_test_support.h"

namespace bedrock_test {
namespace {

using bedrock::TakeNextDueTimer;

// Starts and ends each test with an empty list, since the list belongs to the process and outlives
// a fixture. Ids are not reset with it, so the tests compare ids with one another and not with
// fixed numbers. Time comes from fake_, which a test sets before it asks for due timers.
class TimerListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timer_list_destroy();
    ASSERT_EQ(timer_init(), 0);
  }
  void TearDown() override { timer_list_destroy(); }

  // The ids in list order, checking on the way that every record's links
  // agree with its neighbours'.
  static std::vector<int> ListedIds() {
    // Walks the links without the list's mutex, so no other thread may be changing the list during
    // the call.
    std::vector<int> ids;
    rl_timer_t* head = get_timer_list();
    for (rl_timer_t* t = head->next; t != head; t = t->next) {
      EXPECT_EQ(t->prev->next, t);
      EXPECT_EQ(t->next->prev, t);
      ids.push_back(t->id);
    }
    return ids;
  }

  // Its wall and uptime fields are set directly by the tests; clock() hands them to the list as a
  // TimerClock.
  FakeClock fake_;
};

TEST_F(TimerListTest, KillFreesThatTimerAndNoOther) {
  int a = SetNewTimer(RL_TIMER_BASE_UPTIME, 10);
  int b = SetNewTimer(RL_TIMER_BASE_UPTIME, 10);
  int c = SetNewTimer(RL_TIMER_BASE_UPTIME, 10);
  // Ids are handed out in order, one per set timer.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  // New records are linked in at the front, so the list runs from newest to oldest.
  EXPECT_EQ(ListedIds(), (std::vector<int>{c, b, a}));

  EXPECT_EQ(kill_timer(b), 0);
  EXPECT_EQ(ListedIds(), (std::vector<int>{c, a}));
  EXPECT_EQ(is_timer_in_list(b), 0);
  EXPECT_EQ(is_timer_in_list(a), 1);
  // Killing an id that is not listed is no error: kill_timer returns 0 either way.
  EXPECT_EQ(kill_timer(b), 0);
  EXPECT_EQ(kill_timer(-7), 0);
  EXPECT_EQ(ListedIds(), (std::vector<int>{c, a}));
}

// One timer and the two clock readings it is judged by; a timer is due when its own clock is at or
// past expire.
struct DueCase {
  const char* name;
  int base;
  unsigned int expire;
  unsigned int wall;
  unsigned int uptime;
  bool due;
};

TEST_F(TimerListTest, WhenATimerIsDue) {
  // An unreadable uptime reads as UINT_MAX, which is at or past any expire, so uptime timers then
  // count as due. A base that is neither of the two known ones is due at once, so such a record
  // cannot stay listed for good.
  const DueCase cases[] = {
      {"uptime reached", RL_TIMER_BASE_UPTIME, 500, 0, 500, true},
      {"uptime one second short", RL_TIMER_BASE_UPTIME, 501, 0, 500, false},
      {"uptime passed", RL_TIMER_BASE_UPTIME, 500, 0, 9000, true},
      {"uptime unreadable", RL_TIMER_BASE_UPTIME, UINT_MAX - 1, 0, UINT_MAX, true},
      {"wall clock reached", RL_TIMER_BASE_WALL_CLOCK, 1700000000, 1700000000, 0, true},
      {"wall clock one second short", RL_TIMER_BASE_WALL_CLOCK, 1700000000, 1699999999, 0, false},
      {"wall clock set forward", RL_TIMER_BASE_WALL_CLOCK, 1700000000, 2000000000, 0, true},
      {"wall clock ignores uptime", RL_TIMER_BASE_WALL_CLOCK, 1700000000, 5, UINT_MAX, false},
      {"uptime ignores wall clock", RL_TIMER_BASE_UPTIME, 100, UINT_MAX, 5, false},
      {"unknown base", 2, UINT_MAX, 0, 0, true},
      {"negative base", -1, UINT_MAX, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int id = SetNewTimer(c.base, c.expire);
    fake_.wall = c.wall;
    fake_.uptime = c.uptime;
    rl_timer_t* timer = TakeNextDueTimer(nullptr, fake_.clock());
    if (c.due) {
      ASSERT_NE(timer, nullptr);
      EXPECT_EQ(timer->id, id);
      // A due timer comes back unlinked and now belongs to the caller; free_timer would answer -1
      // if it were still listed.
      EXPECT_EQ(free_timer(timer), 0);
    } else {
      EXPECT_EQ(timer, nullptr);
      EXPECT_EQ(is_timer_in_list(id), 1);
      // Removed so that the next case starts with an empty list; a leftover could be due under
      // that case's readings and be returned instead.
      kill_timer(id);
    }
  }
}

TEST_F(TimerListTest, DueTimersComeOutNewestFirstOnePerCall) {
  int older = SetNewTimer(RL_TIMER_BASE_UPTIME, 100);
  int not_due = SetNewTimer(RL_TIMER_BASE_UPTIME, 101);
  int newer = SetNewTimer(RL_TIMER_BASE_UPTIME, 100);
  fake_.uptime = 100;
  rl_timer_t* first = TakeNextDueTimer(nullptr, fake_.clock());
  rl_timer_t* second = TakeNextDueTimer(nullptr, fake_.clock());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->id, newer);
  EXPECT_EQ(second->id, older);
  EXPECT_EQ(first->next, nullptr);  // unlinked
  // The remaining timer expires at 101 and the uptime is 100.
  EXPECT_EQ(TakeNextDueTimer(nullptr, fake_.clock()), nullptr);
  EXPECT_EQ(ListedIds(), std::vector<int>{not_due});
  free_timer(first);
  free_timer(second);
}

TEST_F(TimerListTest, SearchStartsAfterPrev) {
  int oldest = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  int middle = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  int newest = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  fake_.uptime = 1;
  rl_timer_t* newest_timer = peek_next_timer(nullptr);
  // The list is circular, so the record before the sentinel is the last one, which is the oldest.
  rl_timer_t* oldest_timer = get_timer_list()->prev;
  ASSERT_EQ(newest_timer->id, newest);
  ASSERT_EQ(oldest_timer->id, oldest);

  // Nothing follows the oldest record, so the search ends at once although all three timers are
  // due.
  EXPECT_EQ(TakeNextDueTimer(oldest_timer, fake_.clock()), nullptr);
  // The search starts behind the newest, passing it over although it is due, and finds the middle
  // one first.
  rl_timer_t* timer = TakeNextDueTimer(newest_timer, fake_.clock());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->id, middle);
  // A record that is no longer listed leads nowhere.
  EXPECT_EQ(TakeNextDueTimer(timer, fake_.clock()), nullptr);
  EXPECT_EQ(peek_next_timer(timer), nullptr);
  EXPECT_EQ(get_next_timer(timer), nullptr);
  free_timer(timer);
  EXPECT_EQ(ListedIds(), (std::vector<int>{newest, oldest}));
}

TEST_F(TimerListTest, EmptyListHasNothingToGive) {
  EXPECT_EQ(is_timer_list_empty(), 1);
  EXPECT_EQ(get_timer_list()->next, get_timer_list());
  EXPECT_EQ(TakeNextDueTimer(nullptr, fake_.clock()), nullptr);
  // This one goes through the system's clocks, but an empty list returns before any clock is read.
  EXPECT_EQ(get_next_timeout_timer(nullptr), nullptr);
  EXPECT_EQ(peek_next_timer(nullptr), nullptr);
  EXPECT_EQ(get_next_timer(nullptr), nullptr);
  EXPECT_EQ(get_timer(0), nullptr);
}

TEST_F(TimerListTest, PeekWalksNewestToOldestAndGetUnlinks) {
  int a = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  int b = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  int c = SetNewTimer(RL_TIMER_BASE_UPTIME, 1);
  EXPECT_EQ(is_timer_list_empty(), 0);
  std::vector<int> walked;
  for (rl_timer_t* t = peek_next_timer(nullptr); t != nullptr; t = peek_next_timer(t)) {
    walked.push_back(t->id);
  }
  EXPECT_EQ(walked, (std::vector<int>{c, b, a}));
  // The sentinel given as prev stands for the front, just as null does.
  EXPECT_EQ(peek_next_timer(get_timer_list())->id, c);

  // The record behind the given one is taken: with c in front, that is b.
  rl_timer_t* taken = get_next_timer(peek_next_timer(nullptr));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->id, b);
  free_timer(taken);
  taken = get_timer(a);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->id, a);
  free_timer(taken);
  EXPECT_EQ(ListedIds(), std::vector<int>{c});
}

// The list never calls its callbacks itself. In the update tests these two serve by their address,
// which update_timer compares to decide which records to drop.
int SharedCallback(rl_timer_t*) {
  return 0;
}
int OtherCallback(rl_timer_t*) {
  return 0;
}

TEST_F(TimerListTest, UpdateLeavesOneTimerWithItsCallback) {
  int first = SetNewTimer(RL_TIMER_BASE_UPTIME, 10, SharedCallback);
  int other = SetNewTimer(RL_TIMER_BASE_UPTIME, 10, OtherCallback);
  int second = SetNewTimer(RL_TIMER_BASE_UPTIME, 10, SharedCallback);
  rl_timer_t* replacement = create_timer();
  replacement->base = RL_TIMER_BASE_UPTIME;
  replacement->expire = 20;
  replacement->callback = SharedCallback;
  int id = update_timer(replacement);
  // The replacement gets a new id; it does not inherit one from the timers it replaces.
  EXPECT_GT(id, second);
  // Both timers with SharedCallback are gone, while the one with the other callback keeps its
  // place behind the replacement.
  EXPECT_EQ(ListedIds(), (std::vector<int>{id, other}));
  EXPECT_EQ(is_timer_in_list(first), 0);
}

TEST_F(TimerListTest, SettingAListedRecordAgainMovesItToTheFront) {
  rl_timer_t* timer = create_timer();
  timer->callback = SharedCallback;
  int old_id = set_timer(timer);
  int other = SetNewTimer(RL_TIMER_BASE_UPTIME, 10, SharedCallback);
  // The record is unlinked first and then linked in again with a fresh id, so it appears once in
  // the list and its old id finds nothing.
  int new_id = set_timer(timer);
  EXPECT_NE(new_id, old_id);
  EXPECT_EQ(ListedIds(), (std::vector<int>{new_id, other}));
  // update_timer of a listed record keeps that record and drops the other.
  int newest = update_timer(timer);
  EXPECT_EQ(ListedIds(), std::vector<int>{newest});
  EXPECT_EQ(timer->id, newest);
}

TEST_F(TimerListTest, ListedRecordsAreNotFreedByTheCaller) {
  rl_timer_t* timer = create_timer();
  int id = set_timer(timer);
  // The refusal leaves the record listed, and the list goes on owning it until TearDown destroys
  // it.
  EXPECT_EQ(free_timer(timer), -1);
  EXPECT_EQ(is_timer_in_list(id), 1);
  EXPECT_EQ(free_timer(nullptr), 0);
  EXPECT_EQ(set_timer(nullptr), -1);
  EXPECT_EQ(update_timer(nullptr), -1);
}

TEST_F(TimerListTest, DestroyFreesEveryTimerAndInitStartsOver) {
  int before = SetNewTimer(RL_TIMER_BASE_UPTIME, 10);
  SetNewTimer(RL_TIMER_BASE_WALL_CLOCK, 10);
  ASSERT_EQ(timer_list_destroy(), 0);
  EXPECT_EQ(is_timer_list_empty(), 1);
  ASSERT_EQ(timer_init(), 0);
  EXPECT_EQ(is_timer_list_empty(), 1);
  int after = SetNewTimer(RL_TIMER_BASE_UPTIME, 10);
  // The wall-clock timer took before + 1, and destroying the list does not turn the count back.
  EXPECT_GT(after, before + 1);
  // A second init keeps what is listed.
  ASSERT_EQ(timer_init(), 0);
  EXPECT_EQ(ListedIds(), std::vector<int>{after});
}

// Callbacks of the owner's loop, changing the list as real ones do.
struct LoopScene {
  // Points to the fixture's clock, from which a callback reads the present uptime.
  FakeClock* clock = nullptr;
  std::vector<const char*> ran;
  // The id that KillVictim kills.
  int victim = -1;
  // How many more times the repeating timer sets a successor.
  int repeats_left = 0;
};
// Global because a callback is handed nothing but its timer record.
LoopScene g_scene;

int RepeatEveryTenSeconds(rl_timer_t*) {
  g_scene.ran.push_back("repeat");
  // The old value is tested before it is lowered: starting from 2, two runs set a successor and
  // the third does not, which makes three runs.
  if (g_scene.repeats_left-- > 0) {
    SetNewTimer(RL_TIMER_BASE_UPTIME, g_scene.clock->uptime + 10, RepeatEveryTenSeconds);
  }
  return 0;
}
int KillVictim(rl_timer_t*) {
  g_scene.ran.push_back("kill");
  kill_timer(g_scene.victim);
  return 0;
}
// Should not run: its timer is killed 10 seconds before it is due.
int Victim(rl_timer_t*) {
  g_scene.ran.push_back("victim");
  return 0;
}
int RearmOwnRecord(rl_timer_t* self) {
  g_scene.ran.push_back("rearm");
  // Moves the due time on from the old one, 1001 to 1101, and not from the present uptime.
  self->expire += 100;
  set_timer(self);  // the loop's free_timer then leaves it alone
  return 0;
}

// Plays 41 seconds of a loop. The re-armed record runs at 1001, the killer at 1005, and the
// repeating timer at 1010, 1020 and 1030. The victim, due at 1015, is gone by then.
TEST_F(TimerListTest, CallbacksChangeTheListWhileTheLoopRuns) {
  g_scene = LoopScene{&fake_, {}, -1, 2};
  fake_.uptime = 1000;
  SetNewTimer(RL_TIMER_BASE_UPTIME, 1010, RepeatEveryTenSeconds);
  g_scene.victim = SetNewTimer(RL_TIMER_BASE_UPTIME, 1015, Victim);
  SetNewTimer(RL_TIMER_BASE_UPTIME, 1005, KillVictim);
  rl_timer_t* rearmed = create_timer();
  rearmed->base = RL_TIMER_BASE_UPTIME;
  rearmed->expire = 1001;
  rearmed->callback = RearmOwnRecord;
  set_timer(rearmed);

  for (unsigned int second = 1000; second <= 1040; ++second) {
    fake_.uptime = second;
    // Takes turns until one returns false, so that timers falling due in the same second are all
    // handled before the clock moves on.
    while (RunOneTurn(fake_.clock())) {
    }
  }
  EXPECT_EQ(g_scene.ran, (std::vector<const char*>{"rearm", "kill", "repeat", "repeat", "repeat"}));
  rl_timer_t* left = peek_next_timer(nullptr);
  ASSERT_NE(left, nullptr);
  // The same record, not a copy: it was linked in again by its own callback, and its next due time
  // of 1101 lies past the end of the loop.
  EXPECT_EQ(left, rearmed);
  EXPECT_EQ(left->expire, 1101u);
  EXPECT_EQ(peek_next_timer(left), nullptr);
}

// Many threads set and take timers while the owner's loop runs callbacks that
// set further timers and kill timers of the other threads.
struct Crowd {
  // Counts timers set as due, by producers and callbacks alike. At the end it must equal the sum
  // of the next two counters, since each such timer is either run or taken back.
  std::atomic<int> due_created{0};
  std::atomic<int> taken_by_owner_thread{0};
  std::atomic<int> taken_back{0};
  // Guards the two vectors; the counters are atomic and do without it.
  std::mutex lock;
  std::vector<int> idle_ids;  // never due, listed until a callback kills one
  std::vector<int> all_ids;
  // Bounds the timers set from callbacks, so that the owner's loop runs dry in the end.
  std::atomic<int> rearms_left{2000};
};
// Lets the callback and the producer threads reach the crowd, which lives on the test's stack.
Crowd* g_crowd = nullptr;

void RecordId(int id) {
  std::lock_guard<std::mutex> guard(g_crowd->lock);
  g_crowd->all_ids.push_back(id);
}

int CrowdCallback(rl_timer_t*) {
  g_crowd->taken_by_owner_thread++;
  // The count goes on below zero after the last re-arm, which does no harm as it is compared with
  // 0.
  if (g_crowd->rearms_left-- > 0) {
    g_crowd->due_created++;
    RecordId(SetNewTimer(RL_TIMER_BASE_UPTIME, 0, CrowdCallback));
  }
  int victim = -1;
  {
    std::lock_guard<std::mutex> guard(g_crowd->lock);
    if (!g_crowd->idle_ids.empty()) {
      victim = g_crowd->idle_ids.back();
      // Taken off under the lock, so no id is picked twice and idle_ids holds just the ids that
      // nobody has picked.
      g_crowd->idle_ids.pop_back();
    }
  }
  // Called after the guard's block has ended, so the crowd's lock is not held while the list's
  // mutex is taken.
  if (victim >= 0) kill_timer(victim);
  return 0;
}

// Four producers set 500 due and 500 idle timers each while one owner thread runs the due ones.
// Afterwards the counters must balance, the list must hold exactly the idle timers not killed, and
// no id may have been given twice.
TEST_F(TimerListTest, ManyThreadsAndCallbacksKeepTheListWhole) {
  Crowd crowd;
  g_crowd = &crowd;
  // Uptime timers are all due at once; wall-clock timers never are.
  fake_.uptime = UINT_MAX;
  // Idle timers expire at 1, so a wall clock standing at 0 never reaches them.
  fake_.wall = 0;
  std::atomic<bool> producing{true};
  // While producing is set, the loop's condition stops there and the body takes a turn. Once it is
  // cleared, the condition takes turns itself, and the thread ends at the first one that returns
  // false.
  std::thread owner([&] {
    bedrock::TimerClock clock = fake_.clock();
    while (producing.load() || RunOneTurn(clock)) RunOneTurn(clock);
  });
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([p] {
      for (int i = 0; i < 500; ++i) {
        g_crowd->due_created++;
        int id = SetNewTimer(RL_TIMER_BASE_UPTIME, 0, CrowdCallback);
        RecordId(id);
        // Takes back about a third of the due timers, at different steps in different threads.
        if ((i + p) % 3 == 0) {
          rl_timer_t* back = get_timer(id);
          // Null when the owner took the timer first. Whoever unlinks a record owns it, so it is
          // counted and freed on one side alone.
          if (back != nullptr) {
            g_crowd->taken_back++;
            free_timer(back);
          }
        }
        int idle = SetNewTimer(RL_TIMER_BASE_WALL_CLOCK, 1, CrowdCallback);
        RecordId(idle);
        std::lock_guard<std::mutex> guard(g_crowd->lock);
        // Published after the timer is listed, so a callback that picks this id finds a timer to
        // kill.
        g_crowd->idle_ids.push_back(idle);
      }
    });
  }
  // The producers must be finished before the flag is cleared; otherwise the owner could find the
  // list dry and leave while due timers were still being added.
  for (auto& t : producers) t.join();
  producing = false;
  // From here on a single thread is left, so the list and the crowd can be read without locks.
  owner.join();

  EXPECT_EQ(crowd.due_created.load(), crowd.taken_by_owner_thread + crowd.taken_back);
  std::vector<int> listed = ListedIds();
  std::vector<int> idle = crowd.idle_ids;
  // The list runs from newest to oldest, while idle_ids is in the order in which the threads got
  // the lock, so both are sorted before they are compared.
  std::sort(listed.begin(), listed.end());
  std::sort(idle.begin(), idle.end());
  EXPECT_EQ(listed, idle);
  std::set<int> unique(crowd.all_ids.begin(), crowd.all_ids.end());
  // A repeated id would collapse in the set and make it smaller than the vector.
  EXPECT_EQ(unique.size(), crowd.all_ids.size());
  // The crowd ends with this test. The idle timers still listed name CrowdCallback, but TearDown
  // frees them without running it.
  g_crowd = nullptr;
}

}  // namespace
}  // namespace bedrock_test
