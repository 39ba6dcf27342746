// The exported WAV checks.
#include <climits>

#include "bedrock/rl_wav.h"
#include "wav_header.h"

extern "C" {

// Turns what the header reader finds into codes for C callers: a missing path and an unreadable or
// short file are settled here, the format rules by CheckRingToneHeader.
int rl_check_ringfile(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  bedrock::WavHeader header;
  if (!bedrock::ReadWavHeader(path, &header)) return -2;
  return bedrock::CheckRingToneHeader(header);
}

int GetWavDuration(const char* path) {
  if (path == nullptr) return -1;
  bedrock::WavHeader header;
  if (!bedrock::ReadWavHeader(path, &header) || header.byte_rate == 0) return -1;
  // Whole seconds, rounded down: 80000 / 8000 gives 10, 7999 / 8000 gives 0.
  const uint32_t seconds = header.data_size / header.byte_rate;
  return seconds > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(seconds);
}

}  // extern "C"
