/*
 * Reads a file line by line through stdio and trims blanks from views; ReadLines copies each line,
 * while TrimBlanks returns a part of its argument that lives no longer than the text behind it.
 */
#include "unitfiles/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace unitfiles {

std::optional<std::vector<std::string>> ReadLines(const std::string& path, bool* missing) {
  if (missing != nullptr) *missing = false;
  FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) {
    if (missing != nullptr) *missing = errno == ENOENT;
    return std::nullopt;
  }
  std::vector<std::string> lines;
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, file)) >= 0) {
    // The last line of a file may lack its '\n', so it is cut only when present.
    if (length > 0 && buffer[length - 1] == '\n') --length;
    lines.emplace_back(buffer, static_cast<size_t>(length));
  }
  // getline gives -1 at the end of the file and on failure alike; ferror tells them apart and must
  // run before fclose.
  const bool failed = std::ferror(file) != 0;
  std::free(buffer);
  std::fclose(file);
  if (failed) return std::nullopt;
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

}  // namespace unitfiles
