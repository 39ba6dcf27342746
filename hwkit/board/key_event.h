// The keypad's input events in the board's 16-byte layout (32-bit time
// fields) and what the library makes of them.
#ifndef HWKIT_BOARD_KEY_EVENT_H_
#define HWKIT_BOARD_KEY_EVENT_H_

#include <cstddef>
#include <cstdint>

namespace hwkit {

struct BoardInputEvent {
  uint32_t seconds;
  uint32_t microseconds;
  uint16_t type;
  uint16_t code;
  int32_t value;
};
static_assert(sizeof(BoardInputEvent) == 16, "the board's input events are 16 bytes");

// Type 1 or 28: (value, code); type 21: (3, code << 16 | value & 0xFFFF).
// False for any other type.
bool DecodeKeyEvent(const BoardInputEvent& event, int result[2]);

}  // namespace hwkit

#endif  // HWKIT_BOARD_KEY_EVENT_H_
