// Ring-tone checks and playing time of WAV files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_wav.h"

namespace {

// Builds WAV headers in memory, writes them to scratch files and runs the two exported checks on
// them. The defaults here describe a header that passes every ring-tone rule and lasts ten
// seconds, so each case changes just the field it is about. Header turns a Format into bytes
// without using the library's own decoder, which keeps an error there from hiding itself. File
// then stores the bytes under a new name and returns the path.
struct Format {
  uint32_t format_size = 16;
  uint16_t audio_format = 7;
  uint16_t channels = 1;
  uint32_t sample_rate = 8000;
  uint32_t byte_rate = 8000;
  uint16_t bits = 8;
  uint32_t data_size = 80000;
};

void Put16(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(value & 0xFF);
  out->push_back(value >> 8);
}

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  // Lowest byte first: 8000, or 0x1F40, becomes 40 1F 00 00.
  for (int i = 0; i < 4; ++i) out->push_back((value >> (8 * i)) & 0xFF);
}

void PutText(std::vector<uint8_t>* out, const char* text) {
  // Copies exactly four characters and no terminator, so the text must have at least four.
  out->insert(out->end(), text, text + 4);
}

// The 44-byte header, byte by byte in little-endian order.
std::vector<uint8_t> Header(const Format& f) {
  std::vector<uint8_t> bytes;
  PutText(&bytes, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so the remaining 36 header bytes are added to
  // the data.
  Put32(&bytes, 36 + f.data_size);
  PutText(&bytes, "WAVE");
  PutText(&bytes, "fmt ");
  Put32(&bytes, f.format_size);
  Put16(&bytes, f.audio_format);
  Put16(&bytes, f.channels);
  Put32(&bytes, f.sample_rate);
  Put32(&bytes, f.byte_rate);
  // Bytes per sample frame: 1 * 8 / 8 is 1 for the defaults, 1 * 16 / 8 is 2 for 16-bit mono.
  Put16(&bytes, static_cast<uint16_t>(f.channels * f.bits / 8));
  Put16(&bytes, f.bits);
  PutText(&bytes, "data");
  Put32(&bytes, f.data_size);
  return bytes;
}

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/bedrock_wav.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::vector<uint8_t>& bytes) {
    // The counter gives each file its own name, so no case overwrites the file of another.
    std::string path = dir_ + "/tone" + std::to_string(count_++) + ".wav";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  std::string dir_;
  int count_ = 0;
};

TEST_F(WavTest, RingToneCheckReportsTheFirstFailingTest) {
  // Starts from the passing header and applies one change, so the expected code can come only from
  // that change.
  auto with = [](auto change) {
    Format f;
    change(f);
    return Header(f);
  };
  // Overwrites a four-byte tag in place; the offsets used are 0 for RIFF, 8 for WAVE and 12 for
  // the format tag.
  auto patched = [](size_t at, const char* text) {
    std::vector<uint8_t> bytes = Header(Format{});
    std::copy(text, text + 4, bytes.begin() + at);
    return bytes;
  };
  // Keeps only the first bytes; 43 is one short of a full header.
  auto cut = [](size_t size) {
    std::vector<uint8_t> bytes = Header(Format{});
    bytes.resize(size);
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"8 kHz mono 8-bit mu-law", Header(Format{}), 0},
      {"16 kHz PCM at byte rate 8000",
       with([](Format& f) { f.audio_format = 1, f.sample_rate = 16000; }), 0},
      {"format chunk of 18", with([](Format& f) { f.format_size = 18; }), 0},
      {"43 bytes", cut(43), -2},
      {"empty file", {}, -2},
      {"no RIFF", patched(0, "RIFX"), -3},
      {"no WAVE", patched(8, "AVI "), -4},
      {"no fmt", patched(12, "fmt\t"), -5},
      {"format chunk of 20", with([](Format& f) { f.format_size = 20; }), -6},
      {"a-law", with([](Format& f) { f.audio_format = 6; }), -7},
      {"stereo", with([](Format& f) { f.channels = 2; }), -8},
      {"44.1 kHz", with([](Format& f) { f.sample_rate = 44100; }), -9},
      {"16 kHz 16-bit PCM", with([](Format& f) {
         // 16000 samples of 2 bytes make 32000 bytes a second, so the sample rate passes and the
         // byte rate is the first to fail.
         f.audio_format = 1, f.sample_rate = 16000, f.bits = 16, f.byte_rate = 32000;
       }),
       -10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rl_check_ringfile(File(c.bytes).c_str()), c.expected) << c.what;
  }
  EXPECT_EQ(rl_check_ringfile(nullptr), -1);
  EXPECT_EQ(rl_check_ringfile(""), -1);
  // A missing file gives the same code as a short one.
  EXPECT_EQ(rl_check_ringfile((dir_ + "/missing.wav").c_str()), -2);
}

TEST_F(WavTest, DurationIsDataSizeOverByteRate) {
  Format ten_seconds;
  EXPECT_EQ(GetWavDuration(File(Header(ten_seconds)).c_str()), 10);
  Format short_tone;
  // One byte less than a full second rounds down to 0, which is a valid result and not an error.
  short_tone.data_size = 7999;
  EXPECT_EQ(GetWavDuration(File(Header(short_tone)).c_str()), 0);
  Format no_rate;
  // A rate of 0 must be caught before the division.
  no_rate.byte_rate = 0;
  EXPECT_EQ(GetWavDuration(File(Header(no_rate)).c_str()), -1);
  Format huge;
  // 4294967295 seconds is more than an int can hold, so the result is -1 and not a wrapped number.
  huge.data_size = 0xFFFFFFFF;
  huge.byte_rate = 1;
  EXPECT_EQ(GetWavDuration(File(Header(huge)).c_str()), -1);
  std::vector<uint8_t> cut = Header(ten_seconds);
  // The data size begins at offset 40, so this cut removes exactly that field.
  cut.resize(40);
  EXPECT_EQ(GetWavDuration(File(cut).c_str()), -1) << "no data size to read";
  EXPECT_EQ(GetWavDuration(nullptr), -1);
  EXPECT_EQ(GetWavDuration((dir_ + "/missing.wav").c_str()), -1);
}

}  // namespace
