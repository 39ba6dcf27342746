// Fuzzes the URL and SIP address parsers with outside text. The first byte
// chooses the size of the output buffers; every output must stay within its
// buffer and be terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_url.h"

namespace {

void RequireTerminated(const char* text, size_t size) {
  if (strnlen(text, size) == size) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int out_size = data[0] % 64 + 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  rl_url_data_t record;
  if (ParseUrlDataFromString(text.c_str(), &record) == 0) {
    for (const char* field :
         {record.scheme, record.user, record.password, record.host, record.port, record.path}) {
      RequireTerminated(field, RL_URL_FIELD_SIZE);
    }
    if (record.scheme[0] == '\0' || record.host[0] == '\0') abort();
  }
  CheckIsUrlValid(text.c_str());

  std::vector<char> out(static_cast<size_t>(out_size));
  if (rl_get_username_from_url(text.c_str(), out.data(), out_size) == 0) {
    RequireTerminated(out.data(), out.size());
  }
  rl_url_to_ip(text.c_str(), out.data(), out_size);
  RequireTerminated(out.data(), out.size());

  // Decoding never lengthens the text.
  rl_url_decode(text.c_str(), out.data(), out_size);
  RequireTerminated(out.data(), out.size());
  if (strlen(out.data()) > text.size()) abort();
  return 0;
}
