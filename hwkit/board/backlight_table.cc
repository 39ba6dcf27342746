/*
 * Clamps the level to the table's index range before the lookup, so 11 gives 95.
 */
#include "backlight_table.h"

namespace hwkit {

int BacklightPwm(int level) {
  static const int kPwm[] = {0, 15, 20, 26, 37, 47, 56, 65, 73, 85, 95};
  constexpr int kTop = static_cast<int>(sizeof kPwm / sizeof kPwm[0]) - 1;
  if (level < 0) return kPwm[0];
  if (level > kTop) return kPwm[kTop];
  return kPwm[level];
}

}  // namespace hwkit
