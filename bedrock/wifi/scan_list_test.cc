/*
 * Checks the scan-list parser, the sort and the signal bars through their public C functions.
 * Cases hand text to a ScanList, which parses it and owns the records, then read them back as
 * pointers or as names. Sorting relinks the same records, so the owner takes the new head before
 * anything is read or freed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_wlan.h"

namespace {

// The parsed list, freed when the object goes.
class ScanList {
 public:
  explicit ScanList(const char* text) : head_(rl_getwlandata(text)) {}
  ~ScanList() { rl_destorywlandata(head_); }
  // A copy would hold the same head, and both destructors would free the same records.
  ScanList(const ScanList&) = delete;
  ScanList& operator=(const ScanList&) = delete;

  rl_wlan_data_t* head() const { return head_; }
  // The old head may end up in the middle of the sorted chain; keeping it would hide and leak the
  // records now ahead of it.
  void Sort() { head_ = wlan_sort_by_level(head_); }
  // The pointers are borrowed and end with the list. Their order is that of the moment of the
  // call, so call again after Sort.
  std::vector<const rl_wlan_data_t*> Records() const {
    std::vector<const rl_wlan_data_t*> records;
    for (const rl_wlan_data_t* r = head_; r != nullptr; r = r->next) records.push_back(r);
    return records;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const rl_wlan_data_t* r : Records()) names.push_back(r->ssid);
    return names;
  }

 private:
  rl_wlan_data_t* head_;
};

TEST(ScanListTest, ParsesRecordsAndTheirNumbers) {
  // The empty SSID near the end adds no record and leaves "guest" current, so the last line still
  // sets the level of "guest".
  ScanList list(
      "level=-10\n"  // before the first network: ignored
      "  SSID=home \t\n"
      "level=-40\n"
      "speed=54\n"
      "encrymode=3\n"
      "networkid=2\n"
      "SSID=guest\n"
      "level=abc\n"
      "speed=\n"
      "networkid=--1\n"
      "=orphan\n"
      "no equals sign\n"
      "SSID=\n"
      "unknown=5\n"
      "levelx=-70");
  auto records = list.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_STREQ(records[0]->ssid, "home");
  EXPECT_EQ(records[0]->level, -40);
  EXPECT_EQ(records[0]->speed, 54);
  EXPECT_EQ(records[0]->encrymode, 3);
  EXPECT_EQ(records[0]->network_id, 2);
  EXPECT_STREQ(records[1]->ssid, "guest");
  EXPECT_EQ(records[1]->speed, 0);
  // Append presets -1, and "--1" fails the digit check, so the preset stays.
  EXPECT_EQ(records[1]->network_id, -1);
  EXPECT_EQ(records[1]->encrymode, 0);
  // Keys compare by prefix: "levelx" sets the level.
  EXPECT_EQ(records[1]->level, -70);
}

TEST(ScanListTest, EdgeCaseOfFourLines) {
  ScanList list("SSID=home\nlevel=-40\nSSID=guest\nlevel=abc\n");
  auto records = list.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->level, -40);
  // The level of "home" does not carry over: each record starts zeroed, and "abc" is not a number.
  EXPECT_EQ(records[1]->level, 0);
}

TEST(ScanListTest, NoNetworksGiveNull) {
  EXPECT_EQ(rl_getwlandata(nullptr), nullptr);
  EXPECT_EQ(rl_getwlandata(""), nullptr);
  EXPECT_EQ(rl_getwlandata("level=-40\nSSID=\n"), nullptr);
}

// The doubled backslashes put a literal \x escape in the text, so the parser does the decoding,
// not the C++ compiler.
TEST(ScanListTest, SsidEscapesAreDecodedAndCut) {
  ScanList cjk("SSID=\\xe4\\xbd\\xa0\n");
  ASSERT_NE(cjk.head(), nullptr);
  EXPECT_STREQ(cjk.head()->ssid, "\xe4\xbd\xa0");

  // Names from the air are cut to the field, however long the line.
  std::string text = "SSID=" + std::string(5000, 'n') + "\nlevel=-" + std::string(40, '9');
  ScanList long_name(text.c_str());
  ASSERT_NE(long_name.head(), nullptr);
  EXPECT_EQ(std::string(long_name.head()->ssid), std::string(RL_WLAN_SSID_SIZE - 1, 'n'));
  // A number beyond int is held at its end.
  EXPECT_EQ(long_name.head()->level, -2147483647 - 1);

  // Shell and control characters are kept as bytes of the name, nothing more.
  ScanList odd("SSID=a;reboot`x`\\x0a$(id)\n");
  // Lines are split before values are decoded, so the decoded \x0a joins the name instead of
  // starting a new line.
  ASSERT_NE(odd.head(), nullptr);
  EXPECT_STREQ(odd.head()->ssid, "a;reboot`x`\n$(id)");
  EXPECT_EQ(odd.head()->next, nullptr);
}

TEST(ScanListTest, SortsByLevelThenName) {
  ScanList list("SSID=b\nlevel=-60\nSSID=x\nlevel=-40\nSSID=a\nlevel=-60\n");
  list.Sort();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"x", "a", "b"}));
}

TEST(ScanListTest, SortIsStableForEqualNamesAndHandlesShortLists) {
  // The speeds tag the three equal records so that their order can be told apart. The name
  // starting with byte 0xc3 sorts after "zed" because bytes compare as unsigned.
  ScanList list(
      "SSID=same\nlevel=-50\nspeed=1\n"
      "SSID=zed\nlevel=-50\n"
      "SSID=same\nlevel=-50\nspeed=2\n"
      "SSID=low\nlevel=-90\n"
      "SSID=\\xc3\\xa9\nlevel=-50\n"
      "SSID=top\nlevel=-20\n"
      "SSID=same\nlevel=-50\nspeed=3\n");
  list.Sort();
  EXPECT_EQ(list.Names(),
            (std::vector<std::string>{"top", "same", "same", "same", "zed", "\xc3\xa9", "low"}));
  auto records = list.Records();
  EXPECT_EQ(records[1]->speed, 1);
  EXPECT_EQ(records[2]->speed, 2);
  EXPECT_EQ(records[3]->speed, 3);

  EXPECT_EQ(wlan_sort_by_level(nullptr), nullptr);
  ScanList one("SSID=only\n");
  one.Sort();
  EXPECT_EQ(one.Names(), (std::vector<std::string>{"only"}));
}

TEST(ScanListTest, SignalBars) {
  struct Case {
    int dbm;
    int levels;
    int bars;
  };
  // Between the two ends the result is cut, not rounded: -77 gives 23 * 4 / 45 = 2.04, so 2, and
  // -56 gives 44 * 4 / 45 = 3.91, so 3.
  for (const Case& c : std::initializer_list<Case>{{-77, 5, 2},
                                                   {-100, 5, 0},
                                                   {-50, 5, 4},
                                                   {-99, 5, 0},
                                                   {-56, 5, 3},
                                                   {-55, 5, 4},
                                                   {-145, 5, 0},
                                                   {0, 5, 4},
                                                   {-77, 1, 0},
                                                   {-50, 0, 0},
                                                   {-50, -3, 0}}) {
    EXPECT_EQ(rl_calculate_signal_level(c.dbm, c.levels), c.bars) << c.dbm << " " << c.levels;
  }
}

}  // namespace
