/*
 * Tests the image checks and EnvVars on short literals and on sizes at the edge of the data area.
 * Test data with embedded zeros carries the s suffix, because a std::string made from a plain
 * literal would end at its first zero. Bytes only lends a view of such a string, which has to
 * outlive the use of the pointer.
 */
#include "envimage/env_image.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "envimage/crc32.h"

namespace envimage {
namespace {

using namespace std::string_literals;

const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// 0xCBF43926 is the well-known check value of CRC-32 for these nine digits.
TEST(EnvImageTest, CrcIsTheOneOfZlib) {
  EXPECT_EQ(Crc32(Bytes("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(EnvImageTest, BuiltImageCarriesFlagsCrcAndLayout) {
  EnvVars vars;
  vars.Set("a", "1");
  vars.Set("bb", "two words");
  const auto image = vars.BuildImage(0xFE);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->size(), kImageSize);
  EXPECT_EQ(ImageFlags(image->data()), 0xFE);
  const uint32_t crc = Crc32(image->data() + 5, kImageSize - 5);
  EXPECT_EQ((*image)[0], crc & 0xFF);
  EXPECT_EQ((*image)[3], crc >> 24);
  // The 18 bytes are 4 for "a=1" with its zero, 13 for "bb=two words" with its zero, and 1 for the
  // empty entry.
  const std::string data(reinterpret_cast<const char*>(image->data()) + 5, 18);
  EXPECT_EQ(data, "a=1\0bb=two words\0\0"s);
  EXPECT_EQ(CheckImage(image->data(), image->size()), ImageCheck::kValid);

  std::vector<uint8_t> longer = *image;
  longer.push_back(0x42);
  EXPECT_EQ(CheckImage(longer.data(), longer.size()), ImageCheck::kValid)
      << "bytes past the image are not part of it";
  EXPECT_EQ(CheckImage(image->data(), image->size() - 1), ImageCheck::kShort);
  std::vector<uint8_t> flipped = *image;
  // The last byte is padding behind the entries, which the CRC covers as well.
  flipped[kImageSize - 1] ^= 1;
  EXPECT_EQ(CheckImage(flipped.data(), flipped.size()), ImageCheck::kBadCrc);
  flipped = *image;
  flipped[kFlagsOffset] ^= 1;
  EXPECT_EQ(CheckImage(flipped.data(), flipped.size()), ImageCheck::kValid)
      << "the CRC covers the data after the flags byte only";
}

TEST(EnvImageTest, ParseStopsAtTheEmptyEntryAndDropsATornOne) {
  struct Case {
    std::string data;
    std::vector<std::string> entries;
  } cases[] = {
      {"a=1\0b=2\0\0c=3\0\0"s, {"a=1", "b=2"}},
      {"\0a=1\0"s, {}},
      {"a=1\0noequals\0b=\0\0"s, {"a=1", "noequals", "b="}},
      {"a=1\0b=2"s, {"a=1"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnvVars::Parse(Bytes(c.data), c.data.size()).entries(), c.entries)
        << testing::PrintToString(c.data);
  }
}

TEST(EnvImageTest, SetReplacesInPlaceAndLooksUpWholeNames) {
  // mtd10 stands before mtd1 so that a lookup by prefix would return the wrong value. The second
  // mtd1 shows that Get takes the first match and that Set drops the duplicate.
  const std::string data = "mtd10=0x100\0mtd1=0x10\0key=k\0keyword=w\0mtd1=dup\0\0"s;
  EnvVars vars = EnvVars::Parse(Bytes(data), data.size());
  EXPECT_EQ(vars.Get("mtd1"), "0x10");
  EXPECT_EQ(vars.Get("mtd10"), "0x100");
  EXPECT_EQ(vars.Get("key"), "k");
  EXPECT_EQ(vars.Get("mtd"), std::nullopt);
  vars.Set("mtd1", "0x20");
  vars.Set("new", "n");
  EXPECT_EQ(vars.entries(),
            (std::vector<std::string>{"mtd10=0x100", "mtd1=0x20", "key=k", "keyword=w", "new=n"}));
  vars.Remove("key");
  vars.Remove("absent");
  EXPECT_EQ(vars.entries(),
            (std::vector<std::string>{"mtd10=0x100", "mtd1=0x20", "keyword=w", "new=n"}));
}

TEST(EnvImageTest, BuildRefusesWhatDoesNotFit) {
  EnvVars vars;
  // name "v", '=', the value and its zero byte, then the empty entry.
  vars.Set("v", std::string(kDataSize - 4, 'x'));
  EXPECT_TRUE(vars.BuildImage(0)) << "exactly full";
  // One character more needs 2 + (kDataSize - 3) + 1 + 1 = kDataSize + 1 bytes, one beyond the
  // limit.
  vars.Set("v", std::string(kDataSize - 3, 'x'));
  EXPECT_FALSE(vars.BuildImage(0));
}

TEST(EnvImageTest, NamesAndValuesThatCanBeStored) {
  EXPECT_TRUE(IsValidName("HWA_ESWITCH"));
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("a=b"));
  EXPECT_FALSE(IsValidName("a\tb"));
  EXPECT_FALSE(IsValidName("HWA_0 forged"));
  EXPECT_FALSE(IsValidName("a\0b"s));
  EXPECT_TRUE(IsValidValue(""));
  EXPECT_TRUE(IsValidValue("a=b c;$(x)"));
  EXPECT_FALSE(IsValidValue("a\nb"));
  // 0x1F is the highest byte refused; the space after it, 0x20, is allowed in values but not in
  // names.
  EXPECT_FALSE(IsValidValue("\x1f"));
  EXPECT_EQ(NextFlags(3), 4);
  EXPECT_EQ(NextFlags(255), 0);
}

}  // namespace
}  // namespace envimage
