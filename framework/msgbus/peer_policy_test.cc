#include "peer_policy.h"

#include <gtest/gtest.h>

namespace msgbus {
namespace {

TEST(PeerPolicyTest, OwnerRootAndBusGroupMayConnect) {
  PeerPolicy policy{1000, 300};
  struct Case {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    bool allowed;
  } cases[] = {
      {1000, 1000, {}, true},        // the owner
      {0, 0, {}, true},              // root
      {2000, 300, {}, true},         // primary group is the bus group
      {2000, 2000, {5, 300}, true},  // supplementary bus group
      {2000, 2000, {5, 6}, false},   // a stranger
      {65534, 65534, {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeerAllowed(policy, c.uid, c.gid, c.groups), c.allowed) << "uid " << c.uid;
  }
}

TEST(PeerPolicyTest, GroupComesFromTheSettingOrDefaultsToTheOwnersGroup) {
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::nullopt).group, 1000u);
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string("321")).group, 321u);
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string("root")).group, 0u);
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string("no-such-group-here")).group, 1000u);
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string("no-such-group-here")).owner, 1000u);
}

TEST(PeerPolicyTest, GroupNumberOutsideGidRangeIsNoGroup) {
  // Must not wrap into another group (4294967296 cut to 32 bits is 0, root's
  // group) nor become the "no group" value.
  for (const char* setting : {"4294967295", "4294967296", "18446744073709551616", "-1"}) {
    EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string(setting)).group, 1000u) << setting;
  }
  EXPECT_EQ(MakePeerPolicy(1000, 1000, std::string("4294967294")).group, 4294967294u);
}

}  // namespace
}  // namespace msgbus
