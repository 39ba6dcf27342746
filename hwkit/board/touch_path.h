// The points of the touch gestures.
#ifndef HWKIT_BOARD_TOUCH_PATH_H_
#define HWKIT_BOARD_TOUCH_PATH_H_

#include <vector>

#include "hwkit/hwkit_board.h"

namespace hwkit {

struct TouchSpot {
  int x;
  int y;
  bool operator==(const TouchSpot& other) const { return x == other.x && y == other.y; }
};

// `count` touches from the point, moving by (dx, dy) times its step after each.
std::vector<TouchSpot> SlidePoints(const hwkit_ts_point_t& point, int count, int dx, int dy);

// From start to end in steps of start.step (1 when not positive): along x or
// y for a horizontal or vertical line, else along x with y on the line. The
// end point is always the last.
std::vector<TouchSpot> LinePoints(const hwkit_ts_point_t& start, const hwkit_ts_point_t& end);

}  // namespace hwkit

#endif  // HWKIT_BOARD_TOUCH_PATH_H_
