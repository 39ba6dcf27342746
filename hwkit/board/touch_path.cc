/*
 * Computes the ordered spots of a slide or a line as plain arithmetic, without touching the panel,
 * so the caller decides on timing and release.
 */
#include "touch_path.h"

#include <cstdlib>

namespace hwkit {

std::vector<TouchSpot> SlidePoints(const hwkit_ts_point_t& point, int count, int dx, int dy) {
  std::vector<TouchSpot> spots;
  TouchSpot spot{point.x, point.y};
  for (int i = 0; i < count; ++i) {
    spots.push_back(spot);
    spot.x += dx * point.step;
    spot.y += dy * point.step;
  }
  return spots;
}

std::vector<TouchSpot> LinePoints(const hwkit_ts_point_t& start, const hwkit_ts_point_t& end) {
  // A positive step lets the loop below finish, and long long keeps the differences of int
  // coordinates from overflowing.
  const long long step = start.step > 0 ? start.step : 1;
  std::vector<TouchSpot> spots;
  const bool vertical = start.x == end.x;
  const long long from = vertical ? start.y : start.x;
  const long long to = vertical ? end.y : end.x;
  const long long direction = to >= from ? 1 : -1;
  const long long span = llabs(to - from);
  // Stops short of the end, which is added separately: x from 0 to 25 in steps of 10 gives 0, 10,
  // 20, then 25. When both points are equal, the end is the sole spot.
  for (long long moved = 0; moved < span; moved += step) {
    const long long along = from + direction * moved;
    if (vertical) {
      spots.push_back({start.x, static_cast<int>(along)});
    } else {
      // Multiplies before dividing to keep the slope: from (0,0) to (30,10), x 10 gives 100 / 30 =
      // 3. The divisor is not zero because vertical lines took the other branch.
      const long long y = start.y + (along - start.x) * (static_cast<long long>(end.y) - start.y) /
                                        (static_cast<long long>(end.x) - start.x);
      spots.push_back({static_cast<int>(along), static_cast<int>(y)});
    }
  }
  spots.push_back({end.x, end.y});
  return spots;
}

}  // namespace hwkit
