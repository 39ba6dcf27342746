// Percent-decoding of URL texts. Control characters that decoding produces
// are removed; valid UTF-8 characters survive.
#include <cstddef>

#include "bedrock/rl_chars.h"
#include "bedrock/rl_url.h"

namespace {

bool IsPrintable(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

bool IsContinuation(unsigned char byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// Bytes of the UTF-8 sequence that lead starts; 0 for a byte no sequence
// starts with.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 0;
}

// Decodes src into out, at most capacity bytes; returns how many.
size_t Decode(const char* src, unsigned char* out, size_t capacity) {
  size_t length = 0;
  while (*src != '\0' && length < capacity) {
    if (src[0] == '%' && rl_isxdigit(src[1]) && rl_isxdigit(src[2])) {
      out[length++] = static_cast<unsigned char>(rl_hex_digit_to_val(src[1]) << 4 |
                                                 rl_hex_digit_to_val(src[2]));
      src += 3;
    } else {
      out[length++] = *src == '+' ? ' ' : static_cast<unsigned char>(*src);
      ++src;
    }
  }
  return length;
}

// Keeps the printable bytes and the complete UTF-8 sequences of the length
// bytes at text, in place; returns the new length.
size_t KeepPrintable(unsigned char* text, size_t length) {
  size_t kept = 0;
  size_t i = 0;
  while (i < length) {
    size_t sequence = SequenceLength(text[i]);
    bool complete = sequence > 0 && i + sequence <= length;
    for (size_t k = 1; complete && k < sequence; ++k) complete = IsContinuation(text[i + k]);
    if (!complete || (sequence == 1 && !IsPrintable(text[i]))) {
      ++i;
      continue;
    }
    for (size_t k = 0; k < sequence; ++k) text[kept++] = text[i++];
  }
  return kept;
}

}  // namespace

extern "C" {

void rl_url_decode(const char* src, char* out, int size) {
  if (src == nullptr || out == nullptr || size < 1) return;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
  size_t length = Decode(src, bytes, static_cast<size_t>(size) - 1);
  bool all_printable = true;
  for (size_t i = 0; i < length && all_printable; ++i) all_printable = IsPrintable(bytes[i]);
  if (!all_printable) length = KeepPrintable(bytes, length);
  bytes[length] = '\0';
}

}  // extern "C"
