/*
 * Turns a settings text into Setting records, line by line. Each line that is neither blank nor a
 * comment is cut from the left into id, key and value. A line without two usable numbers is noted
 * by its position, and reading goes on.
 */
#include "defaults_file.h"

#include <algorithm>
#include <string_view>

#include "unitfiles/text_lines.h"
#include "value_text.h"

namespace confstore {
namespace {

// Splits the first blank-separated word off `text`, leaving the rest trimmed.
std::string_view TakeWord(std::string_view* text) {
  // With no blank left the search gives npos; capping it at the size makes the rest empty.
  const size_t end = std::min(text->find_first_of(" \t"), text->size());
  const std::string_view word = text->substr(0, end);
  *text = unitfiles::TrimBlanks(text->substr(end));
  return word;
}

// A configuration or key id: plain decimal digits.
std::optional<int> Id(std::string_view word) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return IntReading(word);
}

}  // namespace

std::optional<DefaultsFile> ReadDefaultsFile(const std::string& path) {
  bool missing = false;
  const auto lines = unitfiles::ReadLines(path, &missing);
  if (!lines) {
    if (missing) return DefaultsFile{};
    return std::nullopt;
  }
  DefaultsFile file;
  for (size_t i = 0; i < lines->size(); ++i) {
    std::string_view rest = unitfiles::TrimBlanks((*lines)[i]);
    if (rest.empty() || rest.front() == '#') continue;
    // The id must be taken first, since each TakeWord call shortens rest: "3 7 a b" ends with "a
    // b" as the value.
    const auto id = Id(TakeWord(&rest));
    const auto key = Id(TakeWord(&rest));
    if (!id || !key) {
      file.bad_lines.push_back(static_cast<int>(i + 1));
      continue;
    }
    file.settings.push_back(Setting{*id, *key, ValueFromText(std::string(rest))});
  }
  return file;
}

}  // namespace confstore
