// Fuzzes the decoders of outside text: "\xHH" escapes, Windows-1251 and the
// UTF-8 encoder fed with their results. The first two bytes choose the sizes
// of the destinations; every output must stay within them and be terminated.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_charset.h"
#include "bedrock/rl_string.h"

namespace {

// A heap buffer of exactly size elements (one when size is 0), so that the
// sanitizers see any write past it.
template <typename T>
std::vector<T> ExactBuffer(int size) {
  return std::vector<T>(size > 0 ? static_cast<size_t>(size) : 1);
}

void RequireTerminated(const char* text, int size) {
  if (strnlen(text, static_cast<size_t>(size)) == static_cast<size_t>(size)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int text_size = data[0] % 64;
  int utf8_size = data[1] % 64;
  std::string src(reinterpret_cast<const char*>(data + 2), size - 2);

  auto decoded = ExactBuffer<char>(text_size);
  if (rl_stohex(src.c_str(), decoded.data(), text_size) != nullptr) {
    RequireTerminated(decoded.data(), text_size);
  }

  auto codes = ExactBuffer<uint32_t>(text_size);
  if (rl_cp1251_to_unicode(src.c_str(), 0, codes.data(), text_size) == nullptr) return 0;
  if (std::find(codes.begin(), codes.end(), 0u) == codes.end()) abort();
  auto utf8 = ExactBuffer<char>(utf8_size);
  if (rl_unicode_to_utf8(codes.data(), 0, utf8.data(), utf8_size) != nullptr) {
    RequireTerminated(utf8.data(), utf8_size);
  }
  return 0;
}
