// Name servers of the resolver files.
#ifndef HWKIT_NET_RESOLVER_H_
#define HWKIT_NET_RESOLVER_H_

#include <optional>
#include <string>

namespace hwkit {

inline constexpr char kResolverFile[] = "/etc/resolv.conf";
inline constexpr char kDialUpResolverFile[] = "/etc/ppp/resolv.conf";

// The `nth` (1-based) line of `content` (among the lines holding
// "nameserver" when `nameserver_lines_only`), its second blank-separated
// field (the whole line when it holds no blank), cut to 16 bytes with its
// newline, blanks around it removed, at most 15 characters. Nothing when
// there is no such line or the answer is empty.
std::optional<std::string> NameServerOf(const std::string& content, int nth,
                                        bool nameserver_lines_only);

}  // namespace hwkit

#endif  // HWKIT_NET_RESOLVER_H_
