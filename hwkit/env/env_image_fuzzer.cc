// Fuzz target: an environment image as read from a partition (any length,
// any content), through the checks and the variable reader, and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "envimage/env_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  envimage::CheckImage(data, size);
  if (size < envimage::kHeaderSize) return 0;
  const size_t area = size - envimage::kHeaderSize;
  const envimage::EnvVars vars = envimage::EnvVars::Parse(
      data + envimage::kHeaderSize, area < envimage::kDataSize ? area : envimage::kDataSize);
  for (const std::string& entry : vars.entries()) {
    std::string_view name, value;
    if (envimage::SplitEntry(entry, &name, &value) && !vars.Get(name)) abort();
  }
  // What was read is written back as it was read, unless it fills the whole
  // area and leaves no room for the empty entry after the last.
  size_t needed = 1;
  for (const std::string& entry : vars.entries()) needed += entry.size() + 1;
  const auto image = vars.BuildImage(envimage::ImageFlags(data));
  if (needed > envimage::kDataSize) {
    if (image) abort();
    return 0;
  }
  if (!image ||
      envimage::CheckImage(image->data(), image->size()) != envimage::ImageCheck::kValid) {
    abort();
  }
  const envimage::EnvVars again =
      envimage::EnvVars::Parse(image->data() + envimage::kHeaderSize, envimage::kDataSize);
  if (again.entries() != vars.entries()) abort();
  return 0;
}
