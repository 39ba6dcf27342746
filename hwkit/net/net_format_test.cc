// Mask rules, resolver lines and route dumps, without the kernel.
#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmask.h"
#include "resolver.h"
#include "route_dump.h"

namespace hwkit {
namespace {

TEST(Netmask, OnlyContiguousMasksBetweenTheExtremes) {
  for (const char* good : {"255.255.255.0", "255.0.0.0", "128.0.0.0", "255.255.255.254"}) {
    EXPECT_TRUE(ValidNetmaskText(good)) << good;
  }
  for (const char* bad :
       {"255.0.255.0", "0.0.0.0", "255.255.255.255", "255.255.0.255", "", "x", "255.255.255"}) {
    EXPECT_FALSE(ValidNetmaskText(bad)) << bad;
  }
  EXPECT_FALSE(ValidNetmaskText(nullptr));
}

TEST(Netmask, UnusableAddresses) {
  EXPECT_TRUE(UsableAddressText("192.168.1.2"));
  EXPECT_FALSE(UsableAddressText("0.0.0.1"));
  EXPECT_FALSE(UsableAddressText("0.0.0.0"));
  EXPECT_FALSE(UsableAddressText(""));
}

// The index starts at 1 and, with the last argument true, counts only the nameserver lines: the
// comment, search and options lines are passed over.
TEST(Resolver, FirstAndSecondNameServerLines) {
  const std::string file =
      "# written by the network daemon\nsearch lan\nnameserver 10.0.0.53\n"
      "options ndots:1\nnameserver 10.0.0.54 # second\n";
  EXPECT_EQ(NameServerOf(file, 1, true), "10.0.0.53");
  EXPECT_EQ(NameServerOf(file, 2, true), "10.0.0.54");
  EXPECT_EQ(NameServerOf(file, 3, true), std::nullopt);
  EXPECT_EQ(NameServerOf("", 1, true), std::nullopt);
  // The dial-up file holds the servers as the second field of any line.
  EXPECT_EQ(NameServerOf("nameserver 172.16.0.1\n", 1, false), "172.16.0.1");
}

TEST(Resolver, AnswersOfTheCutPipeline) {
  // No blank: cut gives the whole line; two blanks: the empty second field.
  EXPECT_EQ(NameServerOf("nameserver\n", 1, true), "nameserver");
  EXPECT_EQ(NameServerOf("nameserver  10.1.1.1\n", 1, true), std::nullopt);
  // A last line without a newline still counts.
  EXPECT_EQ(NameServerOf("nameserver 10.2.2.2", 1, true), "10.2.2.2");
  // 16 bytes are read: a longer field is cut, and always fits the buffer.
  EXPECT_EQ(NameServerOf("nameserver fe80::1234:5678:9abc\n", 1, true), "fe80::1234:5678");
  // At 15 characters this is the longest dotted address, and it must come through uncut.
  EXPECT_EQ(NameServerOf("nameserver 255.255.255.255\n", 1, true), "255.255.255.255");
}

// Builds netlink route messages as the kernel sends them.
class DumpBuilder {
 public:
  // A null destination leaves RTA_DST out, which is how the kernel reports a default route.
  // rtm_dst_len stays 0 in each route built here, so only that attribute tells the routes apart.
  DumpBuilder& Route(uint8_t family, uint8_t table, const char* destination, int oif,
                     const char* gateway, uint16_t flags = NLM_F_MULTI) {
    std::vector<uint8_t> message(NLMSG_LENGTH(sizeof(rtmsg)));
    rtmsg route{};
    route.rtm_family = family;
    route.rtm_table = table;
    route.rtm_type = RTN_UNICAST;
    memcpy(&message[NLMSG_HDRLEN], &route, sizeof route);
    if (destination != nullptr) AddAddress(&message, RTA_DST, destination);
    if (gateway != nullptr) AddAddress(&message, RTA_GATEWAY, gateway);
    AddAttribute(&message, RTA_OIF, &oif, sizeof oif);
    Finish(&message, RTM_NEWROUTE, flags);
    return *this;
  }
  // The zeroed int after the header stands for the status that NLMSG_DONE carries and that an
  // NLMSG_ERROR body begins with.
  DumpBuilder& Message(uint16_t type, uint16_t flags) {
    std::vector<uint8_t> message(NLMSG_LENGTH(sizeof(int)));
    Finish(&message, type, flags);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  // rta_len counts the attribute header and the data without padding, while the message grows by
  // the padded RTA_SPACE, so that the next attribute starts aligned. A 4-byte value takes 8 bytes
  // either way.
  static void AddAttribute(std::vector<uint8_t>* message, uint16_t type, const void* data,
                           size_t len) {
    rtattr attribute{static_cast<uint16_t>(RTA_LENGTH(len)), type};
    const size_t at = message->size();
    message->resize(at + RTA_SPACE(len));
    memcpy(&(*message)[at], &attribute, sizeof attribute);
    memcpy(&(*message)[at + RTA_LENGTH(0)], data, len);
  }
  // inet_pton stores the address in network byte order, the order route attributes use; text must
  // be a valid dotted address.
  static void AddAddress(std::vector<uint8_t>* message, uint16_t type, const char* text) {
    in_addr address;
    inet_pton(AF_INET, text, &address);
    AddAttribute(message, type, &address, sizeof address);
  }
  // Must come after the last attribute, because the header records the length reached so far,
  // before the tail is padded. A default route with a gateway has 28 bytes of headers and two
  // attributes of 8, so 44.
  void Finish(std::vector<uint8_t>* message, uint16_t type, uint16_t flags) {
    nlmsghdr header{static_cast<uint32_t>(message->size()), type, flags, 0, 0};
    memcpy(message->data(), &header, sizeof header);
    message->resize(NLMSG_ALIGN(message->size()));
    bytes_.insert(bytes_.end(), message->begin(), message->end());
  }
  std::vector<uint8_t> bytes_;
};

// Stands in for the kernel's index lookup. No index gives "eth1", which the gateway test relies on
// for an interface without routes.
std::string NameOf(int index) {
  return index == 2 ? "eth0" : index == 3 ? "ppp0" : "lo";
}

// Hands over all messages of the builder as one datagram. Routes are added to those already in the
// vector, so a test can feed a dump in several calls.
DumpStatus Parse(const DumpBuilder& dump, std::vector<RouteEntry>* routes) {
  return ParseRouteDatagram(dump.bytes().data(), dump.bytes().size(), NameOf, routes);
}

TEST(RouteDump, KeepsMainTableIpv4RoutesUntilDone) {
  DumpBuilder dump;
  dump.Route(AF_INET, RT_TABLE_MAIN, nullptr, 2, "10.0.0.1")
      .Route(AF_INET, RT_TABLE_LOCAL, "10.0.0.2", 2, nullptr)
      .Route(AF_INET6, RT_TABLE_MAIN, nullptr, 2, nullptr)
      .Route(AF_INET, RT_TABLE_MAIN, "10.0.0.0", 2, nullptr);
  std::vector<RouteEntry> routes;
  // Only the first and last routes are kept: the second is in the local table and the third is
  // IPv6. All four are marked multi-part, so the dump is still open.
  EXPECT_EQ(Parse(dump, &routes), DumpStatus::kMore);
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].interface, "eth0");
  // A route without RTA_DST reads as destination 0.
  EXPECT_EQ(routes[0].destination, 0u);
  EXPECT_EQ(Parse(DumpBuilder().Message(NLMSG_DONE, NLM_F_MULTI), &routes), DumpStatus::kDone);
  EXPECT_EQ(Parse(DumpBuilder().Route(AF_INET, RT_TABLE_MAIN, nullptr, 2, "10.0.0.9", 0), &routes),
            DumpStatus::kDone)
      << "a message not marked multi-part ends the dump";
  // Two routes from the first datagram and one from the unmarked message, which is stored even
  // though it ends the dump.
  EXPECT_EQ(routes.size(), 3u);
}

TEST(RouteDump, MalformedOrErrorMessagesFail) {
  std::vector<RouteEntry> routes;
  EXPECT_EQ(Parse(DumpBuilder().Message(NLMSG_ERROR, 0), &routes), DumpStatus::kError);
  DumpBuilder one;
  one.Route(AF_INET, RT_TABLE_MAIN, nullptr, 2, "10.0.0.1");
  std::vector<uint8_t> cut = one.bytes();
  // The header still claims 44 bytes while 36 remain, so the message runs past the end of the
  // datagram.
  cut.resize(cut.size() - 8);
  EXPECT_EQ(ParseRouteDatagram(cut.data(), cut.size(), NameOf, &routes), DumpStatus::kError);
  // Ten bytes cannot hold even the 16-byte netlink header.
  EXPECT_EQ(ParseRouteDatagram(cut.data(), 10, NameOf, &routes), DumpStatus::kError);
}

TEST(RouteDump, LastDefaultRouteOfTheInterfaceWins) {
  std::vector<RouteEntry> routes;
  Parse(DumpBuilder()
            .Route(AF_INET, RT_TABLE_MAIN, nullptr, 2, "10.0.0.1")
            .Route(AF_INET, RT_TABLE_MAIN, "10.0.0.0", 2, "10.0.0.7")
            .Route(AF_INET, RT_TABLE_MAIN, "0.0.0.0", 2, "10.0.0.254")
            .Route(AF_INET, RT_TABLE_MAIN, nullptr, 1, "127.0.0.9")
            .Route(AF_INET, RT_TABLE_MAIN, "172.16.5.1", 3, nullptr),
        &routes);
  EXPECT_EQ(GatewayOf(routes, "eth0"), "10.0.0.254");
  EXPECT_EQ(GatewayOf(routes, "eth1"), std::nullopt);
  // The ppp0 route has no gateway attribute; its destination is the answer instead.
  EXPECT_EQ(GatewayOf(routes, "ppp0"), "172.16.5.1");
}

}  // namespace
}  // namespace hwkit
