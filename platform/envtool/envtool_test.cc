// envtool on image files in a scratch directory: the forms the environment
// store relies on, the images it writes and what it refuses.
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "envimage/env_image.h"
#include "envtool_cli.h"
#include "hwflash/flash_partition.h"

namespace envtool {
namespace {

using namespace std::string_literals;

using envimage::kImageSize;

// A missing file gives an empty string, so its absence shows up in the comparison that follows.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

struct Image {
  bool valid = false;
  int flags = -1;
  std::vector<std::string> entries;
};

Image ReadImage(const std::string& path) {
  const std::string bytes = Slurp(path);
  Image image;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  image.valid = envimage::CheckImage(data, bytes.size()) == envimage::ImageCheck::kValid;
  // Entries are parsed even when the CRC is wrong; the size test keeps the flags read and the
  // length subtraction within the file.
  if (bytes.size() > envimage::kHeaderSize) {
    image.flags = data[envimage::kFlagsOffset];
    image.entries =
        envimage::EnvVars::Parse(data + envimage::kHeaderSize, bytes.size() - envimage::kHeaderSize)
            .entries();
  }
  return image;
}

class EnvtoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so each test works in a directory of its own and dir_
    // takes the changed pattern.
    std::string pattern = ::testing::TempDir() + "envtool_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The variable belongs to the process and would outlive a test that stopped at a failed
    // ASSERT, cutting the writes of the tests after it.
    unsetenv(hwflash::kPowerCutVariable);
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// Goes through mkimage and init and compares raw bytes as well as parsed entries, so an error
// shared by the writer and EnvVars::Parse still shows.
TEST_F(EnvtoolTest, MakesAnImageAndItsTextMirror) {
  const std::string mtd = Path("mtd6");
  ASSERT_EQ(envtool::Run({"mkimage", "-o", mtd, "--flags", "7", "HWA_0=00:11:22:33:44:55",
                          "model=IM-7", "bootargs=console=ttyS0 quiet"}),
            0);
  EXPECT_EQ(Slurp(mtd).size(), kImageSize);
  const Image image = ReadImage(mtd);
  EXPECT_TRUE(image.valid);
  EXPECT_EQ(image.flags, 7);
  EXPECT_EQ(image.entries, (std::vector<std::string>{"HWA_0=00:11:22:33:44:55", "model=IM-7",
                                                     "bootargs=console=ttyS0 quiet"}));
  // The layout after the flags byte: entries, an empty entry, zeros.
  const std::string bytes = Slurp(mtd);
  // The s suffix keeps the zero bytes. The first of the two at the end closes the last entry, the
  // second is the empty entry.
  const std::string data = "HWA_0=00:11:22:33:44:55\0model=IM-7\0bootargs=console=ttyS0 quiet\0\0"s;
  EXPECT_EQ(bytes.substr(5, data.size()), data);
  EXPECT_EQ(bytes.find_first_not_of('\0', 5 + data.size()), std::string::npos);

  ASSERT_EQ(envtool::Run({"init", Path("env.conf"), "-i", mtd}), 0);
  EXPECT_EQ(Slurp(Path("env.conf")),
            "HWA_0 00:11:22:33:44:55\nmodel IM-7\nbootargs console=ttyS0 quiet\n");
}

TEST_F(EnvtoolTest, SetWritesTheChangedImageWithTheNextFlags) {
  const std::string input = Path("mtd_env");
  const std::string output = Path("mtd7");
  // The output partition holds programmed data: only an erase before the
  // write gives the exact image.
  Spit(output, std::string(kImageSize, '\x11'));
  // The cases cover a replaced, an added and a removed name and the flags step, with 255 wrapping
  // to 0. An empty VALUE removes like a missing one, shell characters are kept as they are, and
  // seven arguments make "-i" a name and "-o" its value.
  struct Case {
    int input_flags;
    std::vector<std::string> set;
    int output_flags;
    std::vector<std::string> entries;
  } cases[] = {
      {3, {"set", "b", "20"}, 4, {"a=1", "b=20", "c=3"}},
      {254, {"set", "d", "$(reboot);`id` x"}, 255, {"a=1", "b=2", "c=3", "d=$(reboot);`id` x"}},
      {255, {"set", "b"}, 0, {"a=1", "c=3"}},
      {0, {"set", "b", ""}, 1, {"a=1", "c=3"}},
      {9, {"set", "-i", "-o"}, 10, {"a=1", "b=2", "c=3", "-i=-o"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(envtool::Run({"mkimage", "-o", input, "--flags", std::to_string(c.input_flags), "a=1",
                            "b=2", "c=3"}),
              0);
    std::vector<std::string> args = c.set;
    args.insert(args.end(), {"-i", input, "-o", output});
    ASSERT_EQ(envtool::Run(args), 0) << c.set[1];
    const Image image = ReadImage(output);
    EXPECT_TRUE(image.valid) << c.set[1];
    EXPECT_EQ(image.flags, c.output_flags) << c.set[1];
    EXPECT_EQ(image.entries, c.entries) << c.set[1];
    EXPECT_EQ(Slurp(output).size(), kImageSize);
  }
}

// Status 2 marks what the command line itself rules out, 1 an input that cannot be read. Options
// have fixed places, so swapping -i and -o is refused.
TEST_F(EnvtoolTest, RefusesWhatCannotBeStoredAndLeavesThePartitionAlone) {
  const std::string input = Path("mtd_env");
  const std::string output = Path("mtd7");
  ASSERT_EQ(envtool::Run({"mkimage", "-o", input, "a=1"}), 0);
  ASSERT_EQ(envtool::Run({"mkimage", "-o", output, "--flags", "200", "old=1"}), 0);
  const std::string before = Slurp(output);
  // Passes the character check but is as long as the entire image, so BuildImage has no room for
  // it.
  const std::string huge(kImageSize, 'v');
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"set", "a=b", "1", "-i", input, "-o", output}, 2},
      {{"set", "", "1", "-i", input, "-o", output}, 2},
      {{"set", "a\nb", "1", "-i", input, "-o", output}, 2},
      {{"set", "HWA_0 forged", "1", "-i", input, "-o", output}, 2},
      {{"set", "a", "1\nHWA_0 00:00:00:00:00:00", "-i", input, "-o", output}, 2},
      {{"set", "a", "tab\there", "-i", input, "-o", output}, 2},
      {{"set", "a", huge, "-i", input, "-o", output}, 2},
      {{"set", "a", "1", "-i", Path("missing"), "-o", output}, 1},
      {{"set", "a", "1", "-o", output, "-i", input}, 2},
      {{"set", "a", "1", "2", "-i", input, "-o", output}, 2},
      {{"init", Path("env.conf"), input}, 2},
      {{"mkimage", "a=1"}, 2},
      {{"mkimage", "-o", output, "noequals"}, 2},
      {{"mkimage", "-o", output, "--flags", "256"}, 2},
      {{"frobnicate"}, 2},
      {{}, 2},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters because one case holds a value of kImageSize characters.
    EXPECT_EQ(envtool::Run(c.args), c.status) << testing::PrintToString(c.args).substr(0, 80);
  }
  // EXPECT_TRUE on the comparison keeps a failure from printing two whole images.
  EXPECT_TRUE(Slurp(output) == before) << "a refused command never touches the partition";
}

TEST_F(EnvtoolTest, TakesOnlyAValidImageAsInput) {
  const std::string input = Path("mtd_env");
  const std::string output = Path("mtd7");
  ASSERT_EQ(envtool::Run({"mkimage", "-o", input, "a=1"}), 0);
  ASSERT_EQ(envtool::Run({"mkimage", "-o", output, "old=1"}), 0);
  const std::string before = Slurp(output);

  std::string torn = Slurp(input);
  // With only a=1 stored, byte 100 lies in the zero padding: the entries read the same and only
  // the CRC gives the change away.
  torn[100] = 'x';
  Spit(input, torn);
  EXPECT_EQ(envtool::Run({"set", "a", "2", "-i", input, "-o", output}), 1) << "bad CRC";
  EXPECT_EQ(envtool::Run({"init", Path("env.conf"), "-i", input}), 1);
  EXPECT_FALSE(std::ifstream(Path("env.conf")).good());

  Spit(input, Slurp(output).substr(0, kImageSize - 1));
  EXPECT_EQ(envtool::Run({"set", "a", "2", "-i", input, "-o", output}), 1) << "short image";
  EXPECT_EQ(Slurp(output), before);
}

TEST_F(EnvtoolTest, NeverWritesAPartitionWithABadBlock) {
  const std::string input = Path("mtd_env");
  const std::string output = Path("mtd7");
  ASSERT_EQ(envtool::Run({"mkimage", "-o", input, "a=1"}), 0);
  ASSERT_EQ(envtool::Run({"mkimage", "-o", output, "old=1"}), 0);
  const std::string before = Slurp(output);
  // The .bad file beside the partition file makes the write fail, and the old image must stay as
  // it was.
  Spit(output + ".bad", "1\n");
  EXPECT_EQ(envtool::Run({"set", "a", "2", "-i", input, "-o", output}), 1);
  EXPECT_EQ(Slurp(output), before);
}

// A write cut short must leave the old image whole or one that fails its check. The cuts fall
// before the first erase, inside it, between erase and programming, 4097 bytes into programming
// and one byte before the end.
TEST_F(EnvtoolTest, PowerCutDuringSetNeverLeavesAMixedImageThatLooksValid) {
  const std::string input = Path("mtd_env");
  const std::string output = Path("mtd7");
  ASSERT_EQ(envtool::Run({"mkimage", "-o", input, "a=1"}), 0);
  // Erasing the two blocks counts 0x40000 bytes, programming another 0x40000.
  for (size_t cut :
       {size_t{0}, size_t{3}, kImageSize, kImageSize + 2 * 2048 + 1, 2 * kImageSize - 1}) {
    // The pass before may have left a broken image, so a full one is written again while no cut is
    // set.
    ASSERT_EQ(envtool::Run({"mkimage", "-o", output, "old=1"}), 0);
    const std::string before = Slurp(output);
    setenv(hwflash::kPowerCutVariable, std::to_string(cut).c_str(), 1);
    EXPECT_EQ(envtool::Run({"set", "a", "2", "-i", input, "-o", output}), 1) << cut;
    unsetenv(hwflash::kPowerCutVariable);
    EXPECT_TRUE(Slurp(output) == before || !ReadImage(output).valid) << cut;
  }
  // 524288 bytes cover erasing and programming exactly, so the same command now succeeds.
  setenv(hwflash::kPowerCutVariable, std::to_string(2 * kImageSize).c_str(), 1);
  EXPECT_EQ(envtool::Run({"set", "a", "2", "-i", input, "-o", output}), 0)
      << "the whole write fits";
  EXPECT_TRUE(ReadImage(output).valid);
}

TEST_F(EnvtoolTest, MirrorLeavesOutEntriesNoLineCanCarry) {
  // Built through EnvVars directly, as the command line refuses a value with a newline. The whole
  // entry must go, or its second line would read as a HWA_0 variable.
  envimage::EnvVars vars;
  vars.Set("a", "1");
  vars.Set("forged", "x\nHWA_0 00:00:00:00:00:01");
  vars.Set("b", "2");
  const auto image = vars.BuildImage(1);
  ASSERT_TRUE(image);
  Spit(Path("mtd6"), std::string(image->begin(), image->end()));
  ASSERT_EQ(envtool::Run({"init", Path("env.conf"), "-i", Path("mtd6")}), 0);
  EXPECT_EQ(Slurp(Path("env.conf")), "a 1\nb 2\n");
}

}  // namespace
}  // namespace envtool
