// The 44-byte header of a WAV (RIFF) file and the ring-tone rules.
#ifndef BEDROCK_FILES_WAV_HEADER_H_
#define BEDROCK_FILES_WAV_HEADER_H_

#include <cstddef>
#include <cstdint>

namespace bedrock {

constexpr size_t kWavHeaderSize = 44;

struct WavHeader {
  char riff[4];
  uint32_t file_size;
  char wave[4];
  char fmt[4];
  uint32_t format_size;
  uint16_t audio_format;
  uint16_t channels;
  uint32_t sample_rate;
  uint32_t byte_rate;
  uint16_t block_align;
  uint16_t bits_per_sample;
  char data[4];
  uint32_t data_size;
};

// Decodes the little-endian header from its kWavHeaderSize bytes.
WavHeader DecodeWavHeader(const unsigned char* bytes);

// 0 when the header suits a ring tone, else the code of the first failing
// test (-3 to -10, as rl_check_ringfile).
int CheckRingToneHeader(const WavHeader& header);

// Reads the first kWavHeaderSize bytes of the file; false when the file
// cannot be opened or is shorter.
bool ReadWavHeader(const char* path, WavHeader* header);

}  // namespace bedrock

#endif  // BEDROCK_FILES_WAV_HEADER_H_
