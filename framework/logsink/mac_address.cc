/*
 * Turns MAC address text into six bytes, walking it once from left to right. The bytes are
 * gathered in a local array and copied out only after the whole text has been accepted.
 */
#include "mac_address.h"

#include <cctype>
#include <cstring>

namespace logsink {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseMac(const char* text, uint8_t out[kMacLength]) {
  if (text == nullptr) return false;
  uint8_t parsed[kMacLength];
  const char* p = text;
  for (size_t field = 0; field < kMacLength; ++field) {
    if (field > 0 && *p++ != ':') return false;
    int high = HexDigit(*p);
    if (high < 0) return false;
    ++p;
    // If the second character is no digit it is left for the next colon or end check, so "a" gives
    // 0x0a, while "2B" gives 2 * 16 + 11 = 43.
    int low = HexDigit(*p);
    if (low >= 0) {
      ++p;
      parsed[field] = static_cast<uint8_t>(high * 16 + low);
    } else {
      parsed[field] = static_cast<uint8_t>(high);
    }
  }
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p != '\0') return false;
  memcpy(out, parsed, kMacLength);
  return true;
}

}  // namespace logsink
