/*
 * Looks up values in INI files and hands whole files to C callers. Both C functions load the file
 * through LoadText, which caps its size, and read_profile_string then passes the text to
 * ProfileValue for a line-by-line scan. Nothing is cached, so a lookup reads the file again. The C
 * functions return 1 for success and 0 otherwise.
 */
#include "profile_ini.h"

#include <cstdio>

#include "bedrock/rl_string.h"
#include "hwkit/hwkit_factory.h"
#include "unitfiles/text_lines.h"

namespace hwkit {
namespace {

std::string Trim(std::string_view text) {
  return std::string(unitfiles::TrimBlanks(text));
}

// At most HWKIT_INI_MAX_FILE_SIZE - 1 bytes of the file.
std::optional<std::string> LoadText(const char* path) {
  FILE* file = fopen(path, "rbe");
  if (file == nullptr) return std::nullopt;
  std::string text(HWKIT_INI_MAX_FILE_SIZE - 1, '\0');
  const size_t got = fread(&text[0], 1, text.size(), file);
  fclose(file);
  text.resize(got);
  return text;
}

}  // namespace

std::optional<std::string> ProfileValue(const std::string& text, const std::string& section,
                                        const std::string& key) {
  bool inside = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then moves past size() and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // A header without ']' leaves no section open, so the keys below it are skipped. A section
      // that appears twice is searched in both places.
      inside = close != std::string::npos && Trim(line.substr(1, close - 1)) == section;
      continue;
    }
    if (!inside) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // The first match wins, and only the first '=' splits the line: "a=b=c" gives "b=c" for key
    // "a".
    if (Trim(line.substr(0, equals)) == key) return Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace hwkit

using namespace hwkit;

extern "C" {

// The caller's buf needs room for HWKIT_INI_MAX_FILE_SIZE bytes, the longest text plus its
// terminator.
int load_ini_file(const char* path, char* buf, int* file_size) {
  if (path == nullptr || buf == nullptr || file_size == nullptr) return 0;
  const auto text = LoadText(path);
  if (!text) return 0;
  text->copy(buf, text->size());
  buf[text->size()] = '\0';
  *file_size = static_cast<int>(text->size());
  return 1;
}

int read_profile_string(const char* section, const char* key, char* out, int size,
                        const char* default_value, const char* path) {
  if (out == nullptr || size <= 0) return 0;
  std::optional<std::string> value;
  if (section != nullptr && key != nullptr && path != nullptr) {
    if (const auto text = LoadText(path)) value = ProfileValue(*text, section, key);
  }
  // A key with nothing after '=' counts as found and returns 1 with an empty string, not the
  // default.
  if (value) {
    rl_strcpy_s(out, size, value->c_str());
    return 1;
  }
  // Without a default, out keeps what it held before the call.
  if (default_value != nullptr) rl_strcpy_s(out, size, default_value);
  return 0;
}

}  // extern "C"
