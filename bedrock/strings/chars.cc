// Character tests and conversions on the low byte of an int.
#include "bedrock/rl_chars.h"

#include <cctype>

namespace {

// Brings the argument into 0..255, which the C library's functions accept. A negative char such as
// -23 becomes 233.
int LowByte(int ch) {
  return ch & 0xFF;
}

}  // namespace

extern "C" {

int rl_isalnum(int ch) {
  return isalnum(LowByte(ch));
}
int rl_isalpha(int ch) {
  return isalpha(LowByte(ch));
}
int rl_isdigit(int ch) {
  return isdigit(LowByte(ch));
}
int rl_isxdigit(int ch) {
  return isxdigit(LowByte(ch));
}
int rl_isspace(int ch) {
  return isspace(LowByte(ch));
}
int rl_islower(int ch) {
  return islower(LowByte(ch));
}
int rl_isupper(int ch) {
  return isupper(LowByte(ch));
}
int rl_isblank(int ch) {
  return isblank(LowByte(ch));
}

int rl_isascii(int ch) {
  return (ch & 0x80) == 0 ? 1 : 0;
}

int rl_tolower(int ch) {
  return tolower(LowByte(ch));
}
int rl_toupper(int ch) {
  return toupper(LowByte(ch));
}

// Writes the high digit first and no terminator: 0x1F0 gives 'f', '0'.
int rl_val_to_hex_digit(int value, char* out) {
  static const char kDigits[] = "0123456789abcdef";
  out[0] = kDigits[(value >> 4) & 0x0F];
  out[1] = kDigits[value & 0x0F];
  return value;
}

int rl_hex_digit_to_val(int ch) {
  int byte = LowByte(ch);
  // 'A' is 0x41 and becomes 0x3A, 'a' is 0x61 and becomes 0x5A; the low four bits of both are 10.
  // Other characters are not refused: 'G' gives 0.
  if (byte > '9') byte -= 7;
  return byte & 0x0F;
}

}  // extern "C"
