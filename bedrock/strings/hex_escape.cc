// Decoding "\xHH" escapes in text.
#include "bedrock/rl_chars.h"
#include "bedrock/rl_string.h"

namespace {

// True when text starts with a backslash, 'x' and two hexadecimal digits. Reads
// no byte past the terminator: each test fails on it.
bool StartsWithHexEscape(const char* text) {
  return text[0] == '\\' && text[1] == 'x' && rl_isxdigit(text[2]) && rl_isxdigit(text[3]);
}

}  // namespace

extern "C" {

char* rl_stohex(const char* src, char* dst, int size) {
  if (src == nullptr || dst == nullptr || size < 1) return nullptr;
  int written = 0;
  while (*src != '\0' && written < size - 1) {
    if (StartsWithHexEscape(src)) {
      dst[written++] =
          static_cast<char>(rl_hex_digit_to_val(src[2]) << 4 | rl_hex_digit_to_val(src[3]));
      src += 4;
    } else {
      dst[written++] = *src++;
    }
  }
  dst[written] = '\0';
  return dst;
}

}  // extern "C"
