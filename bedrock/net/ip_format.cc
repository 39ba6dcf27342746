// Format checks of address texts that users and provisioning files supply,
// and their normalising.
#include <arpa/inet.h>
#include <regex.h>

#include <cstdio>
#include <cstring>

#include "bedrock/rl_chars.h"
#include "bedrock/rl_ipv4.h"
#include "bedrock/rl_string.h"
#include "decimal_text.h"
#include "ipv4_octets.h"
#include "logsink.h"

namespace {

// Longest text IsIPAddrFormat tries with '*' read as '.'.
constexpr size_t kDialTextMax = 255;

// Four groups of 1 to 4 digits separated by '.', each group below 256.
bool HasFourOctetGroups(const char* text) {
  for (int group = 0; group < 4; ++group) {
    // Groups two to four must open with a dot, which is stepped over here. "192.168.1" meets its
    // terminator at this test and is refused, so nothing behind the terminator is read.
    if (group > 0 && *text++ != '.') return false;
    int digits = 0;
    int value = 0;
    for (; rl_isdigit(*text); ++text) {
      // Leading zeros are accepted up to four digits: "0192" counts as 192, while the fifth digit
      // of "01921" ends the check. The cap also keeps value at 9999 or below, so it cannot
      // overflow.
      if (++digits > 4) return false;
      value = value * 10 + (*text - '0');
    }
    if (digits == 0 || value > 255) return false;
  }
  return *text == '\0';
}

// The compiled IP[:port] expression, made once for the process.
class IpPortExpression {
 public:
  IpPortExpression()
      : compiled_(regcomp(&regex_, "^[0-9]{1,3}(\\.[0-9]{1,3}){3}(:[0-9]{1,5})?$",
                          REG_EXTENDED | REG_NOSUB) == 0) {}
  ~IpPortExpression() {
    // regfree is defined for a successfully compiled expression, hence the flag.
    if (compiled_) regfree(&regex_);
  }
  // A copied regex_t would share its storage, and both destructors would release it.
  IpPortExpression(const IpPortExpression&) = delete;
  IpPortExpression& operator=(const IpPortExpression&) = delete;

  bool compiled() const { return compiled_; }
  bool Matches(const char* text) const { return regexec(&regex_, text, 0, nullptr, 0) == 0; }

 private:
  regex_t regex_;
  bool compiled_;
};

}  // namespace

namespace bedrock {

bool IsIpv4Literal(const char* text) {
  in_addr address;
  return inet_pton(AF_INET, text, &address) == 1;
}

}  // namespace bedrock

extern "C" {

int CheckIpFormat(const char* text) {
  return text != nullptr && HasFourOctetGroups(text) ? 1 : 0;
}

int IsValidIpAddr(const char* text) {
  if (CheckIpFormat(text) == 0) return 0;
  return strcmp(text, "0.0.0.0") != 0 && strcmp(text, "0.0.0.1") != 0 ? 1 : 0;
}

int CheckNetworkSegment(const char* a, const char* b) {
  if (CheckIpFormat(a) == 0 || CheckIpFormat(b) == 0) return 0;
  // The format check guarantees three dots in both texts, so strrchr finds one and the subtraction
  // is valid.
  size_t prefix_a = static_cast<size_t>(strrchr(a, '.') - a);
  size_t prefix_b = static_cast<size_t>(strrchr(b, '.') - b);
  // The prefixes are compared as text: "1.1.01" and "1.1.1" differ in length and give 0.
  return prefix_a == prefix_b && prefix_a > 4 && strncmp(a, b, prefix_a) == 0 ? 1 : 0;
}

// The text is edited in place. Trimming stays even when the answer is 0, but stars are replaced in
// it only if the result is an address.
int IsIPAddrFormat(char* text, int size) {
  if (text == nullptr) return 0;
  rl_strtrim(text);
  if (text[0] == '\0') return 0;
  if (bedrock::IsIpv4Literal(text)) return 1;
  char dotted[kDialTextMax + 1];
  // Stars are replaced in a copy, so "192*168*1", which becomes three groups and is refused, keeps
  // its stars in the caller's buffer.
  rl_strcpy_s(dotted, sizeof dotted, text);
  for (char* p = dotted; *p != '\0'; ++p) {
    if (*p == '*') *p = '.';
  }
  if (!bedrock::IsIpv4Literal(dotted)) return 0;
  rl_strcpy_s(text, size, dotted);
  return 1;
}

int IsValidIpOrIPPort(const char* text) {
  // Built on the first call and reused afterwards; the language makes this initialisation
  // thread-safe.
  static const IpPortExpression expression;
  if (!expression.compiled()) {
    rl_log_info("cannot compile regex");
    return 1;
  }
  if (text != nullptr && expression.Matches(text)) {
    rl_log_info("IP:Port is ok,ip str is %s", text);
    return 1;
  }
  rl_log_info("Invalid IP:Port formant,ip str is %s", text != nullptr ? text : "(null)");
  return 0;
}

int IsPubilcNetWork(const char* text) {
  return text != nullptr && !bedrock::IsIpv4Literal(text) ? 1 : 0;
}

int rl_is_domain_name(const char* text) {
  // Ruling out an empty text here lets the next line index strlen(text) - 1.
  if (text == nullptr || text[0] == '\0' || text[0] == '.' || text[0] == '-') return 0;
  if (text[strlen(text) - 1] == '.') return 0;
  if (CheckIpFormat(text) == 1) return 1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!rl_isalnum(*p) && *p != '.' && *p != '-') return 0;
  }
  return 1;
}

void StrimIPStandardFormat(char* text, int size) {
  if (IsValidIpAddr(text) == 0) {
    rl_log_debug("[%s %d]:Is't IPAddrFormat", __func__, 587);
    return;
  }
  int octets[4];
  // The check above has established four groups of 0 to 255, so all four octets are filled.
  bedrock::ReadDottedNumbers(text, octets);
  char standard[RL_IPV4_TEXT_SIZE];
  snprintf(standard, sizeof standard, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
  if (IsIPAddrFormat(standard, sizeof standard) == 0) {
    rl_log_debug("[%s %d]:Is't IPAddrFormat", __func__, 596);
    return;
  }
  rl_strcpy_s(text, size, standard);
  rl_log_debug("[%s %d]:pDialNum(%s)", __func__, 600, text);
}

int SplitIpAndPort(const char* text, char* ip_out, int ip_size, int* port_out) {
  // An ip_size of at least 1 leaves room for the terminator and keeps ip_size - 1 from wrapping
  // when cast to size_t.
  if (text == nullptr || ip_out == nullptr || ip_size < 1 || port_out == nullptr) return -1;
  const char* colon = strchr(text, ':');
  if (colon == nullptr) return -1;
  size_t length = static_cast<size_t>(colon - text);
  if (length > static_cast<size_t>(ip_size) - 1) {
    rl_log_info("ip addr is not formal");
    length = static_cast<size_t>(ip_size) - 1;
  }
  memcpy(ip_out, text, length);
  ip_out[length] = '\0';
  *port_out = bedrock::DecimalValue(colon + 1);
  return 0;
}

}  // extern "C"
