// The backlight level to PWM value table of the LCD.
#ifndef HWKIT_BOARD_BACKLIGHT_TABLE_H_
#define HWKIT_BOARD_BACKLIGHT_TABLE_H_

namespace hwkit {

// Level 0..10 by the table; below 0 gives 0, above 10 the brightest value.
int BacklightPwm(int level);

}  // namespace hwkit

#endif  // HWKIT_BOARD_BACKLIGHT_TABLE_H_
