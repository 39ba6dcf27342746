// Who may talk to this process over the bus: the socket's owner, root, and
// members of the bus group.
#ifndef FRAMEWORK_MSGBUS_PEER_POLICY_H_
#define FRAMEWORK_MSGBUS_PEER_POLICY_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace msgbus {

// Setting that names the bus group (a group name or number), shipped with the firmware.
inline constexpr char kBusSettingsPath[] = "/app/config/msgbus.conf";
inline constexpr char kBusSettingsSection[] = "IPC";
inline constexpr char kBusGroupKey[] = "group";

struct PeerPolicy {
  uid_t owner;
  gid_t group;
};

// The policy for `owner`: the group named by `group_setting`, or
// `default_group` when the setting is absent or names no known group.
PeerPolicy MakePeerPolicy(uid_t owner, gid_t default_group,
                          const std::optional<std::string>& group_setting);

// This process's policy: its effective user, the configured bus group or its
// effective group.
PeerPolicy LoadPeerPolicy();

bool PeerAllowed(const PeerPolicy& policy, uid_t uid, gid_t gid,
                 const std::vector<gid_t>& supplementary_groups);

// Checks the credentials of the process at the other end of a connection.
bool ConnectionAllowed(int fd, const PeerPolicy& policy);

}  // namespace msgbus

#endif  // FRAMEWORK_MSGBUS_PEER_POLICY_H_
