/*
 * Decides whether the process behind a bus connection may use it. A policy pairs an owner with one
 * group, taken from a setting when that resolves and from a default otherwise. For a connection,
 * the kernel's record of the peer's user and groups is read from the socket and compared with that
 * policy. Credentials that can't be read lead to refusal.
 */
#include "peer_policy.h"

#include <grp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "logsink.h"
#include "unitfiles/ini_file.h"

namespace msgbus {

namespace {

// A group number: decimal digits that fit gid_t. The largest value,
// (gid_t)-1, is no group (chown reads it as "leave unchanged").
std::optional<gid_t> GroupNumber(const std::string& text) {
  // strtoull leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow here.
  errno = 0;
  unsigned long long number = strtoull(text.c_str(), nullptr, 10);
  // The range is checked before the cast, while the value is still wide enough to show the excess.
  if (errno == ERANGE || number >= std::numeric_limits<gid_t>::max()) return std::nullopt;
  return static_cast<gid_t>(number);
}

std::optional<gid_t> ResolveGroup(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Text made of digits is taken as a number and not looked up as a name, so the group need not
  // exist in the group database.
  if (text.find_first_not_of("0123456789") == std::string::npos) return GroupNumber(text);
  group entry;
  group* found = nullptr;
  std::vector<char> buffer(16384);
  if (getgrnam_r(text.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->gr_gid;
  }
  // Reached both for an unknown name and for a failed lookup; the caller then keeps its default.
  return std::nullopt;
}

// An empty result stands for failure as well as for no groups, and in both cases it can't grant
// access.
std::vector<gid_t> PeerGroups(int fd) {
  std::vector<gid_t> groups(64);
  socklen_t size = groups.size() * sizeof(gid_t);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) != 0) {
    if (errno != ERANGE) return {};
    // On ERANGE the kernel has put the needed byte count in `size`, so the second call gets a
    // buffer that fits.
    groups.resize(size / sizeof(gid_t));
    if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) != 0) return {};
  }
  // Drops the unused zero entries; left in, they would read as membership of group 0.
  groups.resize(size / sizeof(gid_t));
  return groups;
}

}  // namespace

PeerPolicy MakePeerPolicy(uid_t owner, gid_t default_group,
                          const std::optional<std::string>& group_setting) {
  PeerPolicy policy{owner, default_group};
  if (group_setting) {
    if (auto gid = ResolveGroup(*group_setting)) {
      policy.group = *gid;
    } else {
      rl_log_warn("ipc bus group %s unknown, using gid %d", group_setting->c_str(),
                  static_cast<int>(default_group));
    }
  }
  return policy;
}

PeerPolicy LoadPeerPolicy() {
  return MakePeerPolicy(
      geteuid(), getegid(),
      unitfiles::ReadIniValue(kBusSettingsPath, kBusSettingsSection, kBusGroupKey));
}

bool PeerAllowed(const PeerPolicy& policy, uid_t uid, gid_t gid,
                 const std::vector<gid_t>& supplementary_groups) {
  if (uid == 0 || uid == policy.owner || gid == policy.group) return true;
  return std::find(supplementary_groups.begin(), supplementary_groups.end(), policy.group) !=
         supplementary_groups.end();
}

bool ConnectionAllowed(int fd, const PeerPolicy& policy) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // These are the credentials recorded when the connection was set up, not the peer's present
  // ones.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    rl_log_err("ipc peer credentials unreadable: %s", strerror(errno));
    return false;
  }
  // Supplementary groups are fetched only when the cheaper checks did not decide.
  if (PeerAllowed(policy, peer.uid, peer.gid, {}) ||
      PeerAllowed(policy, peer.uid, peer.gid, PeerGroups(fd))) {
    return true;
  }
  rl_log_warn("ipc peer refused: pid %d, uid %d, gid %d", static_cast<int>(peer.pid),
              static_cast<int>(peer.uid), static_cast<int>(peer.gid));
  return false;
}

}  // namespace msgbus
