// Fuzzes the INI reader and writer: the first three lines of the input are a
// section, a key and a value, the rest is the file. Whatever the file holds,
// a value the writer accepts must read back (trimmed) and nothing may crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "unitfiles/ini_file.h"
#include "unitfiles/text_lines.h"

namespace {

std::string TakeLine(std::string* rest) {
  const size_t end = rest->find('\n');
  std::string line = rest->substr(0, end);
  rest->erase(0, end == std::string::npos ? rest->size() : end + 1);
  return line;
}

std::string scratch_path;

void RemoveScratchFile() {
  unlink(scratch_path.c_str());
}

const std::string& ScratchFile() {
  if (scratch_path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    scratch_path = std::string(dir != nullptr ? dir : "/tmp") + "/ini_fuzz.XXXXXX";
    const int fd = mkstemp(scratch_path.data());
    if (fd >= 0) close(fd);
    std::atexit(RemoveScratchFile);
  }
  return scratch_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  const std::string section = TakeLine(&rest);
  const std::string key = TakeLine(&rest);
  const std::string value = TakeLine(&rest);
  const std::string& path = ScratchFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << rest;

  unitfiles::ReadIniValue(path, section, key);
  if (unitfiles::WriteIniValue(path, section, key, value)) {
    const auto read = unitfiles::ReadIniValue(path, section, key);
    if (!read || *read != unitfiles::TrimBlanks(value)) std::abort();
  }
  return 0;
}
