/*
 * Reads the first 44 bytes of a file, decodes them at fixed offsets and tests the fields against
 * the ring-tone rules. ReadWavHeader does the file work and hands the bytes to DecodeWavHeader;
 * CheckRingToneHeader needs only the decoded struct. Numbers are put together from single bytes,
 * so neither host byte order nor struct padding matters.
 */
#include "wav_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bedrock {

namespace {

uint16_t Little16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Little32(const unsigned char* p) {
  // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
  // fit an int. The bytes 40 1F 00 00 give 0x1F40, which is 8000.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

WavHeader DecodeWavHeader(const unsigned char* bytes) {
  WavHeader header;
  memcpy(header.riff, bytes, 4);
  header.file_size = Little32(bytes + 4);
  memcpy(header.wave, bytes + 8, 4);
  memcpy(header.fmt, bytes + 12, 4);
  header.format_size = Little32(bytes + 16);
  header.audio_format = Little16(bytes + 20);
  header.channels = Little16(bytes + 22);
  header.sample_rate = Little32(bytes + 24);
  header.byte_rate = Little32(bytes + 28);
  header.block_align = Little16(bytes + 32);
  header.bits_per_sample = Little16(bytes + 34);
  memcpy(header.data, bytes + 36, 4);
  header.data_size = Little32(bytes + 40);
  return header;
}

int CheckRingToneHeader(const WavHeader& header) {
  // The order of the tests decides the code: a stereo file in format 6 gives -7, not -8.
  if (memcmp(header.riff, "RIFF", 4) != 0) return -3;
  if (memcmp(header.wave, "WAVE", 4) != 0) return -4;
  if (memcmp(header.fmt, "fmt ", 4) != 0) return -5;
  if (header.format_size != 16 && header.format_size != 18) return -6;
  if (header.audio_format != 1 && header.audio_format != 7) return -7;
  if (header.channels != 1) return -8;
  if (header.sample_rate != 8000 && header.sample_rate != 16000) return -9;
  if (header.byte_rate != 8000) return -10;
  return 0;
}

bool ReadWavHeader(const char* path, WavHeader* header) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char bytes[kWavHeaderSize];
  size_t done = 0;
  // read may deliver less than was asked for, so it is repeated until the header is full or the
  // file ends.
  while (done < sizeof bytes) {
    ssize_t n = read(fd, bytes + done, sizeof bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done < sizeof bytes) return false;
  *header = DecodeWavHeader(bytes);
  return true;
}

}  // namespace bedrock
