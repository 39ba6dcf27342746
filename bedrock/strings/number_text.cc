// Unsigned numbers as decimal text.
#include <algorithm>

#include "bedrock/rl_string.h"

extern "C" {

int rl_utoa_pad(unsigned int value, char* buf, int width, char fill) {
  if (buf == nullptr) return -1;
  // Digits least significant first, then the fill, then reversed.
  int length = 0;
  do {
    buf[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length < width) buf[length++] = fill;
  buf[length] = '\0';
  std::reverse(buf, buf + length);
  return length;
}

int rl_utoa(unsigned int value, char* buf) {
  return rl_utoa_pad(value, buf, 0, '0');
}

}  // extern "C"
