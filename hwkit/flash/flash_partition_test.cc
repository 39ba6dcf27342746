/*
 * Tests FlashPartition on regular files in a temporary directory, plus /dev/null for the
 * character-device path. The fixture creates a small image filled with 0x5A; tests change it
 * through the class and then read the file directly, so the checks do not depend on the class's
 * own Read. The power-cut variable has to be set before a partition is opened, and TearDown clears
 * it.
 */
#include "hwflash/flash_partition.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hwflash {
namespace {

constexpr size_t kBlocks = 4;
// Four blocks of 0x20000 bytes make 0x80000, enough to have untouched neighbours beside a changed
// block.
constexpr size_t kSize = kBlocks * kEmulatedEraseSize;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class FlashPartitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "flash_test.XXXXXX";
    // mkdtemp fills in the X's in place, so pattern holds the real directory name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The name must not start with "mtdblock", or Open would treat the image as a block view.
    image_ = dir_ + "/mtd6";
    // A partition full of programmed data, as flash that was never erased.
    Spit(image_, std::string(kSize, '\x5A'));
  }
  void TearDown() override {
    // The environment belongs to the process, so a limit left set would reach the tests that run
    // after this one.
    unsetenv(kPowerCutVariable);
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }

  std::unique_ptr<FlashPartition> OpenImage(bool writable = true) {
    auto partition = FlashPartition::Open(image_, writable);
    EXPECT_NE(partition, nullptr) << image_ << ": " << errno;
    return partition;
  }

  std::string dir_;
  std::string image_;
};

TEST_F(FlashPartitionTest, EmulatedNandReportsItsGeometry) {
  auto flash = OpenImage(false);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->kind(), FlashKind::kEmulatedNand);
  EXPECT_EQ(flash->size(), kSize);
  FlashInfo info{};
  ASSERT_TRUE(flash->GetInfo(&info));
  EXPECT_EQ(info.size, kSize);
  EXPECT_EQ(info.erase_size, 0x20000u);
  EXPECT_EQ(info.write_size, 2048u);
}

TEST_F(FlashPartitionTest, WritesOnlyClearBitsUntilTheBlockIsErased) {
  auto flash = OpenImage();
  ASSERT_NE(flash, nullptr);
  // Without an erase the new data mixes with the old one.
  ASSERT_TRUE(flash->Write(0, "\x0F\xF0", 2));
  // 0x5A & 0x0F is 0x0A and 0x5A & 0xF0 is 0x50.
  EXPECT_EQ(Slurp(image_).substr(0, 2), std::string("\x0A\x50", 2));

  ASSERT_TRUE(flash->Erase(0, kEmulatedEraseSize));
  std::string content = Slurp(image_);
  EXPECT_EQ(content.substr(0, kEmulatedEraseSize), std::string(kEmulatedEraseSize, '\xFF'));
  EXPECT_EQ(content[kEmulatedEraseSize], '\x5A') << "the next block stays as it was";

  ASSERT_TRUE(flash->Write(0, "\x0F\xF0", 2));
  ASSERT_TRUE(flash->Write(0, "\xFC\xFF", 2));  // programming a page again
  ASSERT_TRUE(flash->Sync());
  // The second pass gives 0x0F & 0xFC = 0x0C, and 0xFF leaves 0xF0 as it was. The third byte is
  // still erased.
  EXPECT_EQ(Slurp(image_).substr(0, 3), std::string("\x0C\xF0\xFF", 3));

  char back[3];
  EXPECT_EQ(flash->Read(0, back, sizeof back), 3);
  EXPECT_EQ(std::string(back, 3), std::string("\x0C\xF0\xFF", 3));
  // One byte is left from kSize - 1, so a request for three returns 1.
  EXPECT_EQ(flash->Read(kSize - 1, back, sizeof back), 1) << "short only at the end";
}

TEST_F(FlashPartitionTest, RefusesRequestsTheDriverRefuses) {
  auto flash = OpenImage();
  ASSERT_NE(flash, nullptr);
  const std::string two_pages(2 * kEmulatedPageSize, '\0');
  // The requests break one rule each. The erase past the end, for example, starts at 0x60000 and
  // would run to 0xA0000, beyond the 0x80000 bytes of the image.
  struct Case {
    const char* what;
    std::function<bool()> request;
    int error;
  } cases[] = {
      {"erase off a block boundary",
       [&] { return flash->Erase(kEmulatedPageSize, kEmulatedEraseSize); }, EINVAL},
      {"erase of part of a block", [&] { return flash->Erase(0, kEmulatedPageSize); }, EINVAL},
      {"erase past the end",
       [&] { return flash->Erase(kSize - kEmulatedEraseSize, 2 * kEmulatedEraseSize); }, EINVAL},
      {"write off a page", [&] { return flash->Write(1, "x", 1); }, EINVAL},
      {"write past the end",
       [&] { return flash->Write(kSize - kEmulatedPageSize, two_pages.data(), two_pages.size()); },
       ENOSPC},
  };
  for (const Case& c : cases) {
    // Cleared so that the code checked below comes from this request and not from the previous
    // case.
    errno = 0;
    EXPECT_FALSE(c.request()) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
  }
  EXPECT_EQ(Slurp(image_), std::string(kSize, '\x5A')) << "nothing changed";
}

TEST_F(FlashPartitionTest, BadBlocksComeFromTheListAndMarkingAppendsToIt) {
  // Yields blocks 1 and 3: the text line and the empty line are skipped, and the last line counts
  // without its newline.
  Spit(image_ + ".bad", "1\nnot a number\n\n3");
  auto flash = OpenImage();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->IsBadBlock(0), 0);
  EXPECT_EQ(flash->IsBadBlock(kEmulatedEraseSize), 1);
  EXPECT_EQ(flash->IsBadBlock(kEmulatedEraseSize + 5), 1) << "any offset inside the block";
  EXPECT_EQ(flash->IsBadBlock(3 * kEmulatedEraseSize), 1);
  // kSize is the first offset outside the image, so this is an error and not a good block.
  EXPECT_EQ(flash->IsBadBlock(kSize), -1);

  errno = 0;
  // The range covers good block 0 and bad block 1. Block 0 must stay unchanged too, because the
  // list is checked before anything is written.
  EXPECT_FALSE(flash->Erase(0, 2 * kEmulatedEraseSize));
  EXPECT_EQ(errno, EIO);
  errno = 0;
  EXPECT_FALSE(flash->Write(kEmulatedEraseSize, "x", 1));
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(Slurp(image_), std::string(kSize, '\x5A')) << "a refused erase changes nothing";

  EXPECT_EQ(flash->IsBadBlock(2 * kEmulatedEraseSize), 0);
  ASSERT_TRUE(flash->MarkBadBlock(2 * kEmulatedEraseSize + 7));
  ASSERT_TRUE(flash->MarkBadBlock(2 * kEmulatedEraseSize)) << "marking twice lists it once";
  // The 3 had no newline, so the append supplies one before the 2. Offset 7 inside the block is
  // rounded down to index 2.
  EXPECT_EQ(Slurp(image_ + ".bad"), "1\nnot a number\n\n3\n2\n");
  EXPECT_EQ(OpenImage(false)->IsBadBlock(2 * kEmulatedEraseSize), 1) << "seen by every opener";
}

TEST_F(FlashPartitionTest, BlockViewReplacesBytesOfTheSameImage) {
  const std::string block_view = dir_ + "/mtdblock6";
  // A hard link gives the same file a second name, so the name alone makes the difference in
  // behaviour.
  ASSERT_EQ(link(image_.c_str(), block_view.c_str()), 0);
  auto flash = FlashPartition::Open(block_view, true);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->kind(), FlashKind::kBlock);
  EXPECT_EQ(flash->size(), kSize);
  ASSERT_TRUE(flash->Write(3, "\xF0", 1));
  // The byte becomes 0xF0 as written; the NAND path would have merged it with 0x5A to 0x50.
  EXPECT_EQ(Slurp(image_).substr(2, 3), std::string("\x5A\xF0\x5A", 3));
  FlashInfo info;
  errno = 0;
  EXPECT_FALSE(flash->GetInfo(&info));
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_EQ(flash->IsBadBlock(0), -1);
  EXPECT_FALSE(flash->Erase(0, kEmulatedEraseSize));
}

TEST_F(FlashPartitionTest, CharacterDeviceGetsTheMtdRequests) {
  // /dev/null is a character device without MTD requests: each one reaches
  // the driver and fails there.
  auto flash = FlashPartition::Open("/dev/null", false);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->kind(), FlashKind::kMtd);
  // Open keeps size 0 when the driver does not answer the geometry request.
  EXPECT_EQ(flash->size(), 0u);
  FlashInfo info;
  EXPECT_FALSE(flash->GetInfo(&info));
  EXPECT_EQ(flash->IsBadBlock(0), -1);
  EXPECT_FALSE(flash->Erase(0, kEmulatedEraseSize));

  errno = 0;
  // A directory can be opened for reading, so it is the file type check in Open that refuses it.
  EXPECT_EQ(FlashPartition::Open(dir_, false), nullptr);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(FlashPartition::Open(dir_ + "/missing", false), nullptr);
}

TEST_F(FlashPartitionTest, PowerCutStopsEveryChangeAtTheLimit) {
  // 0x20000 bytes of erase, then 10 bytes of a 16-byte write reach the medium.
  setenv(kPowerCutVariable, std::to_string(kEmulatedEraseSize + 10).c_str(), 1);
  auto flash = OpenImage();
  ASSERT_NE(flash, nullptr);
  // The erase uses 0x20000 bytes of the budget and leaves 10 for the write below.
  ASSERT_TRUE(flash->Erase(0, kEmulatedEraseSize));
  errno = 0;
  EXPECT_FALSE(flash->Write(0, std::string(16, '\0').data(), 16));
  EXPECT_EQ(errno, EIO);
  // The budget is now 0, so neither this erase nor the marking after it changes anything.
  EXPECT_FALSE(flash->Erase(kEmulatedEraseSize, kEmulatedEraseSize));
  EXPECT_FALSE(flash->MarkBadBlock(0));
  const std::string content = Slurp(image_);
  EXPECT_EQ(content.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(content.substr(10, kEmulatedEraseSize - 10),
            std::string(kEmulatedEraseSize - 10, '\xFF'));
  EXPECT_EQ(content.substr(kEmulatedEraseSize), std::string(kSize - kEmulatedEraseSize, '\x5A'));

  // A cut inside an erase leaves the block partly erased.
  setenv(kPowerCutVariable, "100", 1);
  // A new partition is needed to pick up the new limit; the first one keeps its spent budget.
  auto again = OpenImage();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->Erase(kEmulatedEraseSize, kEmulatedEraseSize));
  // Reads one byte beyond the limit: 100 bytes were erased and the next still holds 0x5A.
  const std::string torn = Slurp(image_).substr(kEmulatedEraseSize, 101);
  EXPECT_EQ(torn, std::string(100, '\xFF') + "\x5A");

  // Reading is never cut, and a read-only partition ignores the hook.
  EXPECT_NE(OpenImage(false), nullptr);
}

}  // namespace
}  // namespace hwflash
