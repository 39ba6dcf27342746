// Process memory from /proc, the host name and byte order.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_sysinfo.h"
#include "process_stat.h"

namespace {

// A stat line of a process whose name is `name`, with `pages` resident.
std::string StatLine(const std::string& name, unsigned long pages) {
  // Process id, name and state make up fields 1 to 3.
  std::string line = "1234 (" + name + ") S";
  // Fields 4 to 22 hold their own numbers, so a parser that stops too early returns a value that
  // tells which field it took.
  for (int field = 4; field <= 22; ++field) line += " " + std::to_string(field);
  // The fixed number is field 23, which puts `pages` in field 24.
  return line + " 8675309 " + std::to_string(pages) + " 18446744073709551615 1 2 3\n";
}

// In "1234 (a) b (c) S" the parser has to start from the last ')'. Starting from the first would
// take "b" for the state and shift the fields that follow.
TEST(ProcessStatTest, ResidentPagesAreTheTwentyFourthField) {
  const struct {
    std::string line;
    unsigned long pages;
  } cases[] = {
      {StatLine("sh", 300), 300}, {StatLine("a) b (c", 77), 77},  // names may hold ')' and blanks
      {StatLine("x", 0), 0},      {"1234 (sh) S 1 2 3", 0},       // fields missing
      {"no name at all", 0},      {"1234 (sh)", 0},               // nothing after the name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bedrock::ResidentPagesOf(c.line.c_str()), c.pages) << c.line;
  }
}

// A second source for the same figure: the second number in statm is the resident page count. With
// 4096-byte pages the factor is 4, so 300 pages give 1200 KiB. If the file cannot be read the
// result is 0.
unsigned long StatmResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
  unsigned long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A stopped child's memory does not move between the two readings; the
// kernel's two figures may differ by its per-CPU counting slack.
TEST(ProcessInfoTest, RssOfARealProcessMatchesTheKernelsFigure) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<char> touched(8 << 20);
    // Pages count as resident once they are touched, so the whole 8 MiB is written before the
    // child stops.
    memset(touched.data(), 1, touched.size());
    raise(SIGSTOP);
    _exit(touched[100]);
  }
  int status = 0;
  // WUNTRACED makes waitpid report a child that has stopped; without it this call would wait for
  // an exit that does not come.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  const unsigned long rss = GetProcessRssMemory(static_cast<unsigned int>(child));
  EXPECT_NEAR(static_cast<double>(rss), static_cast<double>(StatmResidentKiB(child)), 1024.0);
  // The result is in KiB, so 8 * 1024 is the size of the buffer alone.
  EXPECT_GE(rss, 8u * 1024);
  kill(child, SIGKILL);
  // Reaping has to come before the next check, because a killed child keeps its /proc entry until
  // it is waited for.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(GetProcessRssMemory(static_cast<unsigned int>(child)), 0u) << "gone";
}

TEST(ProcessInfoTest, AllocatorFiguresAreLeftAsGiven) {
  rl_alloc_info_t info = {0, 0, 0};
  EXPECT_EQ(GetProcessMemory(&info), &info);
  EXPECT_EQ(info.total + info.used + info.free, 0u);
  EXPECT_EQ(GetProcessMemory(nullptr), nullptr);
}

TEST(ProcessInfoTest, HostNameRecordHoldsTheNameAndItsLength) {
  char expected[256] = {};
  ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
  rl_hostname_t* record = rl_gethostname();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, expected);
  EXPECT_EQ(record->length, static_cast<int>(strlen(expected)));
  // The record is static, so a caller must not free it, and a later call writes to the same one.
  EXPECT_EQ(rl_gethostname(), record) << "one record per process";
}

TEST(ByteOrderTest, NetworkOrderIsBigEndian) {
  const uint16_t short_value = rl_htons(0x1234);
  const uint32_t long_value = rl_htonl(0x11223344);
  // Looking at the bytes in memory makes the expected values the same on hosts of either byte
  // order.
  const unsigned char* s = reinterpret_cast<const unsigned char*>(&short_value);
  const unsigned char* l = reinterpret_cast<const unsigned char*>(&long_value);
  EXPECT_EQ(s[0], 0x12);
  EXPECT_EQ(s[1], 0x34);
  EXPECT_EQ(l[0], 0x11);
  EXPECT_EQ(l[3], 0x44);
  EXPECT_EQ(rl_ntohs(short_value), 0x1234);
  EXPECT_EQ(rl_ntohl(long_value), 0x11223344u);
}

}  // namespace
