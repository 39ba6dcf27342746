// Predicates on strings: numbers, names, MAC addresses, colours, tone strings.
#include <regex.h>

#include <cstring>

#include "bedrock/rl_chars.h"
#include "bedrock/rl_str_check.h"
#include "logsink.h"

namespace {

// True when str is not empty and every byte passes accept.
template <typename Accept>
bool AllBytes(const char* str, Accept accept) {
  // The loop alone would accept an empty string, so it is refused here.
  if (str == nullptr || str[0] == '\0') return false;
  for (; *str != '\0'; ++str) {
    if (!accept(*str)) return false;
  }
  return true;
}

bool IsDigit(char ch) {
  return rl_isdigit(ch) != 0;
}

}  // namespace

extern "C" {

int rl_str_isempty(const char* str) {
  return str == nullptr || str[0] == '\0' ? 1 : 0;
}

int rl_str_isdigit(const char* str) {
  // Skips a single minus sign: "-" then leaves an empty rest, which AllBytes refuses, and "--1"
  // fails at its second dash.
  if (str != nullptr && str[0] == '-') ++str;
  return AllBytes(str, IsDigit) ? 1 : 0;
}

// Accepts digits with at most one point, which must have a digit on both sides. An empty string
// gives 1, because the loop finds nothing to refuse.
int rl_str_isposnum(const char* str) {
  if (str == nullptr) return 0;
  int length = static_cast<int>(strlen(str));
  int point_count = 0;
  for (int i = 0; i < length; ++i) {
    if (str[i] == '.') {
      ++point_count;
    } else if (!IsDigit(str[i])) {
      rl_log_debug("[%s-%d] buf[%d]:%c", __func__, 140, i, str[i]);
      return 0;
    }
  }
  // Testing the length first keeps str[length - 1] inside the string.
  if (length > 0 && (point_count > 1 || str[0] == '.' || str[length - 1] == '.')) {
    rl_log_debug("[%s-%d] buf[%d]:%c,point_count%d", __func__, 148, length - 1, str[length - 1],
                 point_count);
    return 0;
  }
  return 1;
}

int rl_str_isfloat(const char*) {
  return 1;
}

int rl_str_valid_name(const char* str) {
  return AllBytes(str, [](char ch) { return ch == '_' || rl_isalnum(ch) != 0; }) ? 1 : 0;
}

int rl_str_valid_mac(const char* str) {
  if (str == nullptr) return 0;
  regex_t mac;
  // Twelve hex digits with no separators. Without REG_NEWLINE, "$" matches just at the end of the
  // string, so a trailing newline is refused.
  if (regcomp(&mac, "^([A-Fa-f0-9]{2}){6}$", REG_EXTENDED | REG_NOSUB) != 0) return 0;
  int matched = regexec(&mac, str, 0, nullptr, 0) == 0 ? 1 : 0;
  regfree(&mac);
  return matched;
}

int rl_check_color_value(const char* str) {
  if (str == nullptr || str[0] != '#' || strlen(str) != 7) return 0;
  return AllBytes(str + 1, [](char ch) { return rl_isxdigit(ch) != 0; }) ? 1 : 0;
}

// The result is a status, 0 for valid and -1 for invalid, unlike the 1 and 0 of the predicates
// above. strchr would also find the terminator, but AllBytes never hands that byte over.
int rl_check_tone_string(const char* str) {
  bool valid = AllBytes(str, [](char ch) { return strchr("0123456789+-*/(), \t", ch) != nullptr; });
  return valid ? 0 : -1;
}

}  // extern "C"
