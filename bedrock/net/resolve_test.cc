// Name resolution through the system resolver, with names that the test adds
// to the unit's own /etc/hosts. The resolver is pointed at loopback so that no
// lookup leaves the unit.
#include "bedrock/rl_resolve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "logsink.h"
#include "unit_process.h"

namespace {

// The .invalid top-level domain is reserved, so this name is never registered.
constexpr char kUnknownName[] = "nosuch-host.invalid";

// Copies the texts, so the result stays usable after the list is released or replaced.
std::vector<std::string> Entries(const rl_ip_addr_list_t* list) {
  std::vector<std::string> entries;
  for (; list != nullptr; list = list->next) entries.push_back(list->ip);
  return entries;
}

class ResolveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rl_log_init("resolvetest", RL_LOG_DEBUG);
    // The temporary stream closes at the end of the statement, which writes the file out. One
    // attempt of one second keeps lookups of unknown names short.
    std::ofstream("/etc/resolv.conf") << "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
    std::ofstream hosts("/etc/hosts");
    // multi.test stands on two lines to give two answers, and six.test has only an IPv6 address.
    // The stream is flushed when it goes out of scope, before the first test runs.
    hosts << "127.0.0.1 localhost\n"
          << "10.20.0.7 prov.test\n"
          << "10.20.0.1 multi.test\n"
          << "10.20.0.2 multi.test\n"
          << "fd00::5 six.test\n";
  }
};

TEST_F(ResolveTest, DomainToIpCopiesLiteralsAndResolvesNames) {
  // 16 bytes hold the longest dotted IPv4 text, 15 characters, and its terminator.
  char out[16] = "";
  EXPECT_EQ(DomainToIp("10.1.2.3", out, sizeof out), 0);
  EXPECT_STREQ(out, "10.1.2.3");

  unittest::SyslogWatch log;
  // This lookup and the one for six.test each include the ten-second pause, so the test needs at
  // least 20 seconds.
  EXPECT_EQ(DomainToIp("prov.test", out, sizeof out), 0);
  EXPECT_STREQ(out, "10.20.0.7");
  EXPECT_TRUE(log.WaitForLine("DomainToIp: begin getaddrinfo,hostname=prov.test"));
  EXPECT_TRUE(log.WaitForLine("DomainToIp: after getaddrinfo"));

  // Only IPv4 answers count; the output is cut to its size.
  log.Mark();
  EXPECT_EQ(DomainToIp("six.test", out, sizeof out), -1);
  EXPECT_TRUE(log.WaitForLine("DomainToIp: getaddrinfo fail"));
  char small[5];
  // Five bytes leave room for four characters and the terminator.
  EXPECT_EQ(DomainToIp("10.1.2.3", small, sizeof small), 0);
  EXPECT_STREQ(small, "10.1");

  EXPECT_EQ(DomainToIp(nullptr, out, sizeof out), -1);
  EXPECT_EQ(DomainToIp("prov.test", nullptr, 16), -1);
}

TEST_F(ResolveTest, DomainToIpNoDelay) {
  char out[64] = "";
  unittest::SyslogWatch log;
  EXPECT_EQ(DomainToIpNoDelay("10.1.2.3", out, sizeof out), 0);
  EXPECT_STREQ(out, "10.1.2.3");
  EXPECT_TRUE(log.WaitForLine("[DomainToIpNoDelay 266]:hostname(10.1.2.3)"));

  EXPECT_EQ(DomainToIpNoDelay("prov.test", out, sizeof out), 0);
  EXPECT_STREQ(out, "10.20.0.7");
  EXPECT_EQ(DomainToIpNoDelay("multi.test", out, sizeof out), 0);
  // The resolver decides the order of the answers, so either address is right.
  EXPECT_TRUE(std::set<std::string>({"10.20.0.1", "10.20.0.2"}).count(out)) << out;
  // The same name fails in DomainToIp; here any address family is asked for.
  EXPECT_EQ(DomainToIpNoDelay("six.test", out, sizeof out), 0);
  EXPECT_STREQ(out, "fd00::5");

  log.Mark();
  EXPECT_EQ(DomainToIpNoDelay(kUnknownName, out, sizeof out), -1);
  EXPECT_TRUE(log.WaitForLine("getaddrinfo: "));
  EXPECT_EQ(DomainToIpNoDelay(nullptr, out, sizeof out), -1);
  EXPECT_TRUE(log.WaitForLine("DomainToIpNoDelay: invalid params"));
}

TEST_F(ResolveTest, DomainToIpListReplacesTheList) {
  // Must start null, because DomainToIpList releases whatever the pointer holds.
  rl_ip_addr_list_t* list = nullptr;
  EXPECT_EQ(DomainToIpList("multi.test", &list, 0), 0);
  std::vector<std::string> entries = Entries(list);
  // Comparing sets ignores the order of the answers; the size check below catches duplicates that
  // a set would hide.
  EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()),
            std::set<std::string>({"10.20.0.1", "10.20.0.2"}));
  EXPECT_EQ(entries.size(), 2u);

  // Each call starts from an empty list; a literal leaves it empty.
  EXPECT_EQ(DomainToIpList("prov.test", &list, 0), 0);
  // The two entries from multi.test are gone, not extended.
  EXPECT_EQ(Entries(list), std::vector<std::string>({"10.20.0.7"}));
  EXPECT_EQ(DomainToIpList("10.1.2.3", &list, 0), 0);
  EXPECT_EQ(list, nullptr);

  // The list is filled again before each failing call, so that the null checks show it was emptied
  // and not just empty already.
  EXPECT_EQ(DomainToIpList("prov.test", &list, 0), 0);
  EXPECT_EQ(DomainToIpList(kUnknownName, &list, 0), -1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(DomainToIpList("prov.test", &list, 0), 0);
  EXPECT_EQ(DomainToIpList(nullptr, &list, 0), -1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(DomainToIpList("prov.test", nullptr, 0), -1);
  ReleaseIpAddrList(nullptr);
}

}  // namespace
