// Touch injection through the touch panel's driver.
#include <unistd.h>

#include <vector>

#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "kept_handle.h"
#include "logsink.h"
#include "touch_path.h"

namespace hwkit {
namespace {

// Created at first use and deliberately not deleted, so the handle stays usable while static
// objects are destroyed at exit.
KeptHandle& TouchPanel() {
  static KeptHandle* const handle = new KeptHandle(kTouchPanel);
  return *handle;
}

bool TouchAt(const hwkit_ts_point_t& point, int x, int y) {
  // Works on a copy, so the caller's point stays as it is and its other fields reach the driver
  // with each touch.
  hwkit_ts_point_t at = point;
  at.x = x;
  at.y = y;
  return TouchPanel().Ioctl(kTouchAt, &at, sizeof at, false) >= 0;
}

void Release() {
  TouchPanel().Ioctl(kTouchRelease, nullptr, 0, false);
}

// Touches at each spot, `pause_us` apart, then releases.
int Gesture(const hwkit_ts_point_t* point, const std::vector<TouchSpot>& spots, int pause_us) {
  if (point == nullptr) return -1;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (!TouchAt(*point, spots[i].x, spots[i].y)) return -1;
    // Pauses lie between touches, not after the last: five spots give four pauses. An empty list
    // skips straight to the release and counts as success.
    if (i + 1 < spots.size()) usleep(static_cast<useconds_t>(pause_us));
  }
  Release();
  return 0;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

// Gives 0 rather than the descriptor, which stays inside the shared handle that the gestures use.
int hwkit_ts_open(void) {
  const int fd = TouchPanel().Get();
  if (fd < 0) rl_log_err("open /dev/gt911 error");
  return fd < 0 ? -1 : 0;
}

int hwkit_ts_close(void) {
  return TouchPanel().Close();
}

int hwkit_ts_click(const hwkit_ts_point_t* point) {
  if (point == nullptr) return -1;
  if (!TouchAt(*point, point->x, point->y)) return -1;
  // Holds the touch for 10 ms before the release.
  usleep(10 * 1000);
  Release();
  return 0;
}

int hwkit_ts_longclick(const hwkit_ts_point_t* point, int ms) {
  if (point == nullptr) return -1;
  // One touch per 10 ms asked for, at the same spot: 500 gives 50 touches, while less than 10
  // gives none and leaves just the release.
  const std::vector<TouchSpot> spots(static_cast<size_t>(ms > 0 ? ms / 10 : 0),
                                     TouchSpot{point->x, point->y});
  return Gesture(point, spots, 1000);
}

int hwkit_ts_slideup(const hwkit_ts_point_t* point) {
  // Two spots, so one step of movement: y 400 with step 50 touches 400, then 350. Sliding down
  // uses five spots, which is four steps.
  return point == nullptr ? -1 : Gesture(point, SlidePoints(*point, 2, 0, -1), 10 * 1000);
}

int hwkit_ts_slidedown(const hwkit_ts_point_t* point) {
  return point == nullptr ? -1 : Gesture(point, SlidePoints(*point, 5, 0, 1), 10 * 1000);
}

int hwkit_ts_slideleft(const hwkit_ts_point_t* point) {
  return point == nullptr ? -1 : Gesture(point, SlidePoints(*point, 2, -1, 0), 10 * 1000);
}

int hwkit_ts_slideright(const hwkit_ts_point_t* point) {
  return point == nullptr ? -1 : Gesture(point, SlidePoints(*point, 2, 1, 0), 10 * 1000);
}

int hwkit_ts_drawline(const hwkit_ts_point_t* start, const hwkit_ts_point_t* end) {
  if (start == nullptr || end == nullptr) return -1;
  // The spacing and the extra fields sent to the driver come from the start point; the end point
  // supplies its coordinates alone.
  return Gesture(start, LinePoints(*start, *end), 1000);
}

}  // extern "C"
