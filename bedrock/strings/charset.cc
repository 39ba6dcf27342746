// Windows-1251 to code points, and code points to UTF-8.
#include "bedrock/rl_charset.h"

namespace {

// Code points of the bytes 0x80..0xBF; 0x98, undefined in the code page,
// gives U+2015.
constexpr uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x2015, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

uint32_t Cp1251CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kCp1251High[byte - 0x80];
  return byte + 0x350u;  // U+0410..U+044F
}

// The UTF-8 sequence of the code point (at most 0xFFFF) in out; its length.
int EncodeUtf8(uint32_t code, unsigned char out[3]) {
  if (code < 0x80) {
    out[0] = static_cast<unsigned char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    return 2;
  }
  out[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
  out[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
  return 3;
}

}  // namespace

extern "C" {

uint32_t* rl_cp1251_to_unicode(const char* src, int, uint32_t* dst, int dstcount) {
  if (src == nullptr || dst == nullptr || dstcount < 1) return nullptr;
  int written = 0;
  for (; src[written] != '\0' && written < dstcount - 1; ++written) {
    dst[written] = Cp1251CodePoint(static_cast<unsigned char>(src[written]));
  }
  dst[written] = 0;
  return dst;
}

char* rl_unicode_to_utf8(const uint32_t* src, int, char* dst, int dstsize) {
  if (src == nullptr || dst == nullptr || dstsize < 1) return nullptr;
  int written = 0;
  // Only the low 16 bits of each element count, the terminator included.
  for (uint32_t code; (code = *src & 0xFFFF) != 0; ++src) {
    unsigned char sequence[3];
    int length = EncodeUtf8(code, sequence);
    if (written + length > dstsize - 1) break;
    for (int i = 0; i < length; ++i) dst[written++] = static_cast<char>(sequence[i]);
  }
  dst[written] = '\0';
  return dst;
}

int rl_ansi_to_unicode(const char*, int, uint32_t*, int) {
  return 0;
}
int rl_unicode_to_ansi(const uint32_t*, int, char*, int) {
  return 0;
}

}  // extern "C"
