// Network queries against the interfaces, addresses, routes and resolver
// files this test sets up in the sandbox's own network namespace.
#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "hwkit/hwkit_net.h"
#include "unit_process.h"

namespace {

using unittest::RunCommand;

// A failing command is reported as a fatal failure, yet ASSERT_EQ returns only from this helper,
// so the calling test carries on with its next line. The 2>&1 puts the tool's own error text into
// the failure message.
void Ip(const std::string& arguments) {
  const auto result = RunCommand("/usr/sbin/ip " + arguments + " 2>&1");
  ASSERT_EQ(result.exit_code, 0) << arguments << ": " << result.output;
}

class NetQueries : public testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share these links; a test that adds an interface
  // of its own deletes it at its end.
  static void SetUpTestSuite() {
    // eth0 and eth1 are the two ends of one cable; the other interfaces are
    // veth ends too (this kernel offers no dummy interfaces to a sandbox).
    Ip("link add eth0 type veth peer name eth1");
    Ip("link set eth0 address 02:00:00:00:01:0a");
    Ip("link add wlan0 type veth peer name wlan0p");
    Ip("link set wlan0 address 02:00:00:00:02:0b");
    Ip("addr add 192.168.7.20/24 dev eth0");
    Ip("addr add 10.9.0.1/8 dev wlan0");
    Ip("link set eth0 up");
    Ip("link set eth1 up");
    Ip("link set wlan0 up");
    // The kernel refuses a route through an interface that is down, so the routes come after the
    // links are up. Different metrics let two default routes exist side by side.
    Ip("route add default via 192.168.7.1 dev eth0 metric 10");
    Ip("route add default via 192.168.7.254 dev eth0 metric 20");
  }
};

// Takes the expected gateway from the ip tool's listing, because the order of the two default
// routes is the kernel's choice. Empty when no route has a "via".
std::string LastDefaultGatewayOfEth0() {
  const auto dump = RunCommand("/usr/sbin/ip -4 route show table main default dev eth0");
  std::string last;
  size_t at = 0;
  while ((at = dump.output.find("via ", at)) != std::string::npos) {
    at += 4;
    last = dump.output.substr(at, dump.output.find(' ', at) - at);
  }
  return last;
}

TEST_F(NetQueries, AddressNetmaskAndMac) {
  char text[HWKIT_IPADDR_SIZE];
  EXPECT_EQ(hwkit_get_local_ipaddr(text, "eth0", 4), 0);
  EXPECT_STREQ(text, "192.168.7.20");
  EXPECT_EQ(hwkit_get_local_ipaddr(text, "eth0-junk", 4), 0) << "only name_len bytes count";
  EXPECT_EQ(hwkit_get_subnetmask(text, "wlan0", 5), 0);
  EXPECT_STREQ(text, "255.0.0.0");
  EXPECT_EQ(hwkit_get_local_ipaddr(text, "eth1", 4), -1) << "no address";
  EXPECT_EQ(hwkit_get_local_ipaddr(text, "nosuch0", 7), -1);
  EXPECT_EQ(hwkit_get_local_ipaddr(nullptr, "eth0", 4), -1);
  EXPECT_EQ(hwkit_get_subnetmask(nullptr, "eth0", 4), -1);
  // Six two-digit bytes and five colons make 17 characters, plus the terminator.
  char mac[18];
  EXPECT_EQ(hwkit_get_wifi_mac(mac), 0);
  EXPECT_STREQ(mac, "02:00:00:00:02:0b");
  EXPECT_EQ(hwkit_is_with_wifi(), 1);
}

TEST_F(NetQueries, NetworkInfoChecksAllThree) {
  hwkit_network_info_t info;
  static_assert(sizeof info == 192, "the record is 192 bytes");
  EXPECT_EQ(hwkit_get_network_info("eth0", &info), 0);
  EXPECT_STREQ(info.mac, "02:00:00:00:01:0a");
  EXPECT_STREQ(info.ip, "192.168.7.20");
  EXPECT_STREQ(info.mask, "255.255.255.0");
  // ip has to start at byte 64 and mask at byte 128, which pins the layout inside the 192 bytes.
  EXPECT_EQ(reinterpret_cast<char*>(&info.ip) - reinterpret_cast<char*>(&info), 64);
  EXPECT_EQ(reinterpret_cast<char*>(&info.mask) - reinterpret_cast<char*>(&info), 128);
  EXPECT_EQ(hwkit_get_network_info("eth1", &info), -1) << "no address";

  Ip("link add odd0 type veth peer name odd0p");
  // The kernel accepts this address, but UsableAddressText refuses it. The /24 mask is valid, so
  // the address alone causes the -1.
  Ip("addr add 0.0.0.1/24 dev odd0");
  EXPECT_EQ(hwkit_get_network_info("odd0", &info), -1);
  Ip("link add host0 type veth peer name host0p");
  // Here the address is usable and the /32 prefix is what fails, in ValidNetmaskText.
  Ip("addr add 172.20.0.5/32 dev host0");
  EXPECT_EQ(hwkit_get_network_info("host0", &info), -1) << "255.255.255.255 is no mask";
  // Deleting one end of a veth pair removes its peer too.
  Ip("link del odd0");
  Ip("link del host0");
}

TEST_F(NetQueries, GatewayOfTheLastDefaultRoute) {
  char gateway[HWKIT_IPADDR_SIZE] = "untouched";
  EXPECT_EQ(hwkit_get_gateway(gateway, "eth0"), 0);
  EXPECT_EQ(gateway, LastDefaultGatewayOfEth0());
  strcpy(gateway, "untouched");
  EXPECT_EQ(hwkit_get_gateway(gateway, "wlan0"), 0);
  EXPECT_STREQ(gateway, "untouched") << "no default route: the buffer stays";
  EXPECT_EQ(hwkit_get_gateway(nullptr, "eth0"), -1);
}

// For ppp0 the answer is a route's destination, not its gateway, so a host route without "via" is
// enough. The interface name alone selects this rule; a veth end can play the part.
TEST_F(NetQueries, GatewayOfTheDialUpLinkIsItsPeer) {
  Ip("link add ppp0 type veth peer name ppp0p");
  Ip("link set ppp0 up");
  Ip("route add 10.64.64.64/32 dev ppp0");
  char gateway[HWKIT_IPADDR_SIZE] = "";
  EXPECT_EQ(hwkit_get_gateway(gateway, "ppp0"), 0);
  EXPECT_STRNE(gateway, "");
  Ip("link del ppp0");
}

// Many routes make a dump of several datagrams; the default route still counts.
TEST_F(NetQueries, GatewayFoundInALargeTable) {
  Ip("link add many0 type veth peer name many0p");
  Ip("link set many0 up");
  std::string batch;
  for (int i = 0; i < 300; ++i) {
    batch += "route add 10." + std::to_string(100 + i / 250) + "." + std::to_string(i % 250) +
             ".0/24 dev many0\n";
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before ip
  // reads it.
  std::ofstream("/tmp/routes.batch") << batch;
  Ip("-batch /tmp/routes.batch");
  char gateway[HWKIT_IPADDR_SIZE] = "";
  EXPECT_EQ(hwkit_get_gateway(gateway, "eth0"), 0);
  EXPECT_EQ(gateway, LastDefaultGatewayOfEth0());
  Ip("link del many0");
}

TEST_F(NetQueries, LinkStateFollowsTheCable) {
  // The link state can lag behind the setup commands, so it is polled. The later checks mean
  // something only once the cable counts as connected, hence ASSERT.
  ASSERT_TRUE(unittest::WaitUntil([] { return hwkit_get_lanlink_v3s() == 1; }));
  EXPECT_EQ(hwkit_get_pclink_v3s(), 1);
  EXPECT_EQ(hwkit_get_networklink("nosuch0"), 0);
  // Taking the far end down removes the carrier of eth0, while eth0 itself stays enabled.
  Ip("link set eth1 down");
  EXPECT_TRUE(unittest::WaitUntil([] { return hwkit_get_networklink("eth0") == 0; }));
  Ip("link set eth1 up");
  EXPECT_TRUE(unittest::WaitUntil([] { return hwkit_get_networklink("eth0") == 1; }));
}

// Asks the kernel directly, so the port setters are not checked through the library itself. A
// failed query also reads as not up.
bool IsUp(const char* name) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  // Copies one byte less than the field holds; the zeroed request supplies the terminator.
  strncpy(request.ifr_name, name, IFNAMSIZ - 1);
  const bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) != 0;
  close(fd);
  return up;
}

TEST_F(NetQueries, PortsUpAndDown) {
  EXPECT_EQ(hwkit_set_eth_enable("eth1", 0), 0);
  EXPECT_FALSE(IsUp("eth1"));
  EXPECT_EQ(hwkit_set_eth_enable("eth1", 1), 0);
  EXPECT_TRUE(IsUp("eth1"));
  // The pclink call has to act on eth1, and the lanlink call below on eth0.
  EXPECT_EQ(hwkit_set_pclink(0), 0);
  EXPECT_FALSE(IsUp("eth1"));
  EXPECT_EQ(hwkit_set_pclink(1), 0);
  EXPECT_TRUE(IsUp("eth1"));
  EXPECT_EQ(hwkit_set_lanlink(1), 0);
  EXPECT_TRUE(IsUp("eth0"));
  // A refused name must also leave the interface as it was, which the next line checks.
  EXPECT_EQ(hwkit_set_eth_enable("wlan0", 0), -1);
  EXPECT_TRUE(IsUp("wlan0"));
  EXPECT_EQ(hwkit_set_eth_enable("eth0;reboot", 0), -1);
  EXPECT_EQ(hwkit_set_eth_enable(nullptr, 1), -1);
  EXPECT_EQ(hwkit_set_pc_port_reset_v3s(), 0);
}

TEST_F(NetQueries, NameServersOfTheResolverFiles) {
  // The "search" line comes first to show that only "nameserver" lines are counted.
  std::ofstream("/etc/resolv.conf", std::ios::trunc)
      << "search lan\nnameserver 192.168.7.53\nnameserver 192.168.7.54\n";
  char dns[HWKIT_IPADDR_SIZE] = "";
  EXPECT_EQ(hwkit_get_dns1(dns, "eth0"), 0);
  EXPECT_STREQ(dns, "192.168.7.53");
  EXPECT_EQ(hwkit_get_dns2(dns, "eth0"), 0);
  EXPECT_STREQ(dns, "192.168.7.54");
  mkdir("/etc/ppp", 0755);
  std::ofstream("/etc/ppp/resolv.conf", std::ios::trunc) << "nameserver 10.64.0.1\n";
  EXPECT_EQ(hwkit_get_dns1(dns, "ppp0"), 0);
  EXPECT_STREQ(dns, "10.64.0.1");
  // Without the file the call still returns 0, so only the marker text tells that no server was
  // found.
  unlink("/etc/resolv.conf");
  strcpy(dns, "kept");
  EXPECT_EQ(hwkit_get_dns1(dns, "eth0"), 0);
  EXPECT_STREQ(dns, "kept") << "no resolver file: the buffer stays";
  EXPECT_EQ(hwkit_get_dns2(nullptr, "eth0"), -1);
}

TEST_F(NetQueries, HostAndDomainNames) {
  // The lengths count the characters without a terminator.
  ASSERT_EQ(sethostname("unit-7", 6), 0);
  ASSERT_EQ(setdomainname("lan", 3), 0);
  char name[HWKIT_NAME_TEXT_SIZE];
  EXPECT_EQ(hwkit_get_hostname(name), 0);
  EXPECT_STREQ(name, "unit-7");
  EXPECT_EQ(hwkit_get_domainname(name), 0);
  EXPECT_STREQ(name, "lan");
}

}  // namespace
