// Any bytes as a WAV header: decoding and the ring-tone rules never read past
// the header and always give one of their codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wav_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < bedrock::kWavHeaderSize) return 0;
  const bedrock::WavHeader header = bedrock::DecodeWavHeader(data);
  const int code = bedrock::CheckRingToneHeader(header);
  if (code != 0 && (code < -10 || code > -3)) abort();
  return 0;
}
