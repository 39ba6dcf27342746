/*
 * Parses numbers through a local cursor that is committed only on success, so a failed read leaves
 * the caller's position and value alone.
 */
#include "decimal_text.h"

#include <climits>

#include "bedrock/rl_chars.h"

namespace bedrock {

bool ReadDecimal(const char** text, int* value) {
  const char* p = *text;
  while (rl_isspace(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!rl_isdigit(*p)) return false;
  long long magnitude = 0;
  for (; rl_isdigit(*p); ++p) {
    // Further digits are consumed but no longer added, so magnitude cannot overflow: "99999999999"
    // stops at 9999999999 and is then held at INT_MAX.
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (*p - '0');
  }
  long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT_MAX) signed_value = INT_MAX;
  if (signed_value < INT_MIN) signed_value = INT_MIN;
  *value = static_cast<int>(signed_value);
  *text = p;
  return true;
}

int DecimalValue(const char* text) {
  int value = 0;
  return ReadDecimal(&text, &value) ? value : 0;
}

int ReadDottedNumbers(const char* text, int out[4]) {
  if (text == nullptr) return 0;
  int count = 0;
  while (count < 4) {
    // For "1.2" this reads the terminator, and the loop ends with 2.
    if (count > 0 && *text++ != '.') break;
    if (!ReadDecimal(&text, &out[count])) break;
    ++count;
  }
  return count;
}

}  // namespace bedrock
