// Fuzzes the address and range parsers with outside text: the input is split
// at the first two newlines into three texts (address, reference, mask). The
// functions that write into the text get copies of exactly its size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_ipv4.h"

namespace {

void RequireTerminated(const char* text, size_t size) {
  if (strnlen(text, size) == size) abort();
}

// A heap copy of text holding exactly its bytes and the terminator.
std::vector<char> ExactCopy(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? input.find('\n', start) : std::string::npos;
    parts[i] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const char* ip = parts[0].c_str();
  const char* ref = parts[1].c_str();
  const char* mask = parts[2].c_str();

  unsigned char octets[4];
  // What the strict format check accepts, the parser reads.
  if (CheckIpFormat(ip) == 1 && rl_parseIPv4(ip, octets) != 1) abort();
  rl_areIPsInSameSubnet(ip, ref, mask);
  rl_str_issamenetwork(ip, ref, mask);
  rl_isConfigurableIP(ip, ref, mask);
  rl_isGatewayIPValid(ip, mask);
  rl_isValidSubnetMask(mask);
  rl_areStartAndEndIPsValid(ip, ref);
  rl_isIPInRange(ip, ref, mask);
  CheckNetworkSegment(ip, ref);
  IsValidIpAddr(ip);
  IsValidIpOrIPPort(ip);
  IsPubilcNetWork(ip);
  rl_is_domain_name(ip);

  char subnet[RL_IPV4_TEXT_SIZE];
  if (rl_getSubnetFromIP(ip, mask, subnet) == 1) RequireTerminated(subnet, sizeof subnet);
  char first[RL_IPV4_TEXT_SIZE], last[RL_IPV4_TEXT_SIZE];
  int n = parts[1].empty() ? 10 : static_cast<signed char>(parts[1][0]);
  if (rl_generateTargetIPs(ip, first, last, n) == 1) {
    RequireTerminated(first, sizeof first);
    RequireTerminated(last, sizeof last);
    unsigned char a[4], b[4];
    if (rl_parseIPv4(first, a) != 1 || rl_parseIPv4(last, b) != 1) abort();
  }

  std::vector<char> text = ExactCopy(parts[0]);
  rl_modifyIp(text.data(), static_cast<int>(text.size()), n % 6, n * 7);
  RequireTerminated(text.data(), text.size());
  text = ExactCopy(parts[0]);
  if (IsIPAddrFormat(text.data(), static_cast<int>(text.size())) == 1 &&
      rl_parseIPv4(text.data(), octets) != 1) {
    abort();
  }
  RequireTerminated(text.data(), text.size());
  text = ExactCopy(parts[0]);
  StrimIPStandardFormat(text.data(), static_cast<int>(text.size()));
  RequireTerminated(text.data(), text.size());

  char host[8];
  int port = 0;
  if (SplitIpAndPort(ip, host, sizeof host, &port) == 0) RequireTerminated(host, sizeof host);
  return 0;
}
