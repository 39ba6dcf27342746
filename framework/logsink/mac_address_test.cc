/*
 * Runs ParseMac over a table of accepted texts with their bytes and a list of rejected ones, where
 * the output must also stay unchanged.
 */
#include "mac_address.h"

#include <gtest/gtest.h>

#include <array>

namespace logsink {
namespace {

TEST(MacAddressTest, ParsesSixHexFields) {
  struct Case {
    const char* text;
    std::array<uint8_t, kMacLength> mac;
  };
  // Covers mixed case, single-digit fields and a trailing newline.
  const Case cases[] = {
      {"02:1a:2B:c3:d4:EF", {0x02, 0x1a, 0x2b, 0xc3, 0xd4, 0xef}},
      {"FF:FF:FF:FF:FF:FF", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
      {"a:b:c:d:e:f", {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}},
      {"00:11:22:33:44:55\n", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, kMacLength> mac{};
    ASSERT_TRUE(ParseMac(c.text, mac.data())) << c.text;
    EXPECT_EQ(mac, c.mac) << c.text;
  }
}

TEST(MacAddressTest, RejectsAnythingElseAndLeavesOutputAlone) {
  // A leading blank is refused although trailing ones are accepted. "002" fails because its third
  // digit stands where a colon is due.
  const char* cases[] = {nullptr,
                         "",
                         "02:00:00:00:00",
                         "02:00:00:00:00:0a:0b",
                         "02:00:00:00:00:0ag",
                         "002:00:00:00:00:0a",
                         "02-00-00-00-00-0a",
                         "02::00:00:00:00",
                         " 02:00:00:00:00:0a",
                         "gg:00:00:00:00:0a"};
  for (const char* text : cases) {
    // The preset values reveal a partial write; the text with seven fields, for one, fails only
    // after six have been parsed.
    std::array<uint8_t, kMacLength> mac{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ParseMac(text, mac.data())) << (text ? text : "(null)");
    EXPECT_EQ(mac, (std::array<uint8_t, kMacLength>{1, 2, 3, 4, 5, 6}));
  }
}

}  // namespace
}  // namespace logsink
