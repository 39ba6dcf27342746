// The first and second name server, read directly from the resolver file
// (the same answers as "grep nameserver | awk NR==n | cut -d' ' -f2").
#include "resolver.h"

#include <fstream>
#include <iterator>

#include "bedrock/rl_string.h"
#include "hwkit/hwkit_net.h"
#include "iface_request.h"
#include "logsink.h"
#include "unitfiles/text_lines.h"

namespace hwkit {

std::optional<std::string> NameServerOf(const std::string& content, int nth,
                                        bool nameserver_lines_only) {
  int seen = 0;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    // A last line without a newline still counts.
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    // Skipped lines must not raise `seen`: after "search lan", the first "nameserver" line is
    // still number 1.
    if (nameserver_lines_only && line.find("nameserver") == std::string::npos) continue;
    if (++seen != nth) continue;
    std::string field = line;
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) {
      const size_t next = line.find(' ', blank + 1);
      field =
          line.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
    }
    // The newline takes part in the cut: 15 characters and the newline just fill the 16 bytes.
    field = (field + "\n").substr(0, HWKIT_IPADDR_SIZE);
    const std::string_view trimmed = unitfiles::TrimBlanks(field);
    if (trimmed.empty()) return std::nullopt;
    // `trimmed` points into `field`, so the result has to be a copy. Fifteen characters leave room
    // for the terminator in the caller's buffer.
    return std::string(trimmed.substr(0, HWKIT_IPADDR_SIZE - 1));
  }
  return std::nullopt;
}

namespace {

// Returns -1 only for a null buffer. A file that cannot be opened, or one without such a line,
// gives 0 and leaves `dns` unchanged, so callers can preset it to notice. A null `ifname` selects
// the ordinary resolver file.
int NameServer(char* dns, const char* ifname, int nth, const char* caller) {
  if (dns == nullptr) {
    rl_log_err("%s failed, dns buf is NULL.", caller);
    return -1;
  }
  const bool dial_up = ifname != nullptr && std::string(ifname) == "ppp0";
  std::ifstream file(dial_up ? kDialUpResolverFile : kResolverFile);
  if (!file) return 0;
  const std::string content((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  // The dial-up link's file holds only its name servers, one a line.
  const auto server = NameServerOf(content, nth, !dial_up);
  if (server) rl_strcpy_s(dns, HWKIT_IPADDR_SIZE, server->c_str());
  return 0;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_get_dns1(char* dns, const char* ifname) {
  return NameServer(dns, ifname, 1, "hwkit_get_dns1");
}

int hwkit_get_dns2(char* dns, const char* ifname) {
  return NameServer(dns, ifname, 2, "hwkit_get_dns2");
}

}  // extern "C"
