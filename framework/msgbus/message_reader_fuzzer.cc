// Feeds arbitrary bytes, in pieces of arbitrary size, to the bus reader's
// framing and checks that only complete records come out.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "message_reader.h"

namespace {

class FuzzSource : public msgbus::ByteSource {
 public:
  FuzzSource(const uint8_t* data, size_t size, size_t piece)
      : data_(data), size_(size), piece_(piece) {}
  size_t Read(void* buffer, size_t size) override {
    size_t n = size < piece_ ? size : piece_;
    if (n > size_ - offset_) n = size_ - offset_;
    memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    return n;
  }
  size_t consumed() const { return offset_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t piece_;
  size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t piece = data[0] % 64 + 1;  // the first byte picks how the stream is cut
  FuzzSource source(data + 1, size - 1, piece);
  msgbus::ReadResult result = msgbus::ReadMessage(source);
  if (result.message) {
    int32_t len = result.message->len;
    if (len < IPC_HEADER_LEN || len > IPC_MAX_MSG_LEN) abort();
    if (static_cast<size_t>(len) != source.consumed()) abort();
    if (memcmp(result.message.get(), data + 1, len) != 0) abort();
  } else if (result.status == msgbus::ReadStatus::kOk) {
    abort();
  }
  return 0;
}
