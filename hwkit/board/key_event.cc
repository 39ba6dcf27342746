/*
 * Turns one raw input event into a pair of integers, leaving result untouched for types it does
 * not handle.
 */
#include "key_event.h"

namespace hwkit {

bool DecodeKeyEvent(const BoardInputEvent& event, int result[2]) {
  switch (event.type) {
    case 1:
    case 28:
      result[0] = event.value;
      result[1] = event.code;
      return true;
    case 21:
      result[0] = 3;
      // Code 2 with value 5 gives 0x20005; the mask keeps a negative value's sign bits out of the
      // code half.
      result[1] = static_cast<int>((static_cast<uint32_t>(event.code) << 16) |
                                   (static_cast<uint32_t>(event.value) & 0xFFFFu));
      return true;
    default:
      return false;
  }
}

}  // namespace hwkit
