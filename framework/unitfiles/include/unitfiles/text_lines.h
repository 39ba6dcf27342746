// Reading a text file as lines and trimming blanks.
#ifndef UNITFILES_TEXT_LINES_H_
#define UNITFILES_TEXT_LINES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitfiles {

// The lines of the file without their '\n' (a '\r' before it is kept), or
// nothing when the file cannot be read. A missing file sets `missing`.
std::optional<std::vector<std::string>> ReadLines(const std::string& path, bool* missing = nullptr);

// `text` without leading and trailing blanks, tabs, carriage returns and
// line feeds.
std::string_view TrimBlanks(std::string_view text);

}  // namespace unitfiles

#endif  // UNITFILES_TEXT_LINES_H_
