#include "unitfiles/ini_file.h"

#include <string_view>
#include <vector>

#include "unitfiles/atomic_file.h"
#include "unitfiles/text_lines.h"

namespace unitfiles {
namespace {

bool IsComment(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The name of the section a "[NAME]" line opens, trimmed.
std::optional<std::string_view> SectionHeader(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
  return TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// The trimmed key and value of a "key=value" line.
std::optional<KeyValue> KeyValueLine(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (IsComment(trimmed)) return std::nullopt;
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyValue{TrimBlanks(trimmed.substr(0, equals)), TrimBlanks(trimmed.substr(equals + 1))};
}

// Where `key` of `section` is, or where it would go. Lines before the first
// header form the section "".
struct Position {
  bool section_found = false;
  size_t key_line = std::string::npos;  // the line holding the key
  size_t insert_at = 0;                 // after the last entry of its first occurrence
};

Position Locate(const std::vector<std::string>& lines, const std::string& section,
                const std::string& key) {
  Position position;
  bool inside = section.empty();
  position.section_found = inside;
  bool first_section = inside;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (const auto header = SectionHeader(lines[i])) {
      if (inside) first_section = false;
      inside = *header == section;
      if (inside && !position.section_found) {
        position.section_found = true;
        first_section = true;
        position.insert_at = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    const auto entry = KeyValueLine(lines[i]);
    if (!entry) continue;
    if (first_section) position.insert_at = i + 1;
    if (entry->key == key) {
      position.key_line = i;
      return position;
    }
  }
  return position;
}

// Values and names that would change the file's structure if written.
bool Writable(const std::string& section, const std::string& key, const std::string& value) {
  constexpr std::string_view kLineBreaks = "\r\n";
  const auto has_any = [](const std::string& text, std::string_view chars) {
    return text.find_first_of(chars) != std::string::npos;
  };
  if (has_any(section, kLineBreaks) || has_any(section, "[]")) return false;
  if (has_any(key, kLineBreaks) || has_any(key, "=")) return false;
  if (has_any(value, kLineBreaks)) return false;
  // A key starting with '[' could make its line read as a section header.
  const std::string_view trimmed_key = TrimBlanks(key);
  return !trimmed_key.empty() && trimmed_key.size() == key.size() && !IsComment(trimmed_key) &&
         key.front() != '[' && TrimBlanks(section).size() == section.size();
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section,
                                        const std::string& key) {
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  const Position position = Locate(*lines, section, key);
  if (position.key_line == std::string::npos) return std::nullopt;
  return std::string(KeyValueLine((*lines)[position.key_line])->value);
}

bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
  if (!Writable(section, key, value)) return false;
  bool missing = false;
  auto lines = ReadLines(path, &missing);
  if (!lines) {
    if (!missing) return false;  // present but unreadable: never overwrite it
    lines.emplace();
  }
  const std::string entry = key + "=" + value;
  const Position position = Locate(*lines, section, key);
  if (position.key_line != std::string::npos) {
    (*lines)[position.key_line] = entry;
  } else if (position.section_found) {
    lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(position.insert_at), entry);
  } else {
    lines->push_back("[" + section + "]");
    lines->push_back(entry);
  }
  std::string content;
  for (const std::string& line : *lines) content += line + "\n";
  return ReplaceFileAtomically(path, content);
}

}  // namespace unitfiles
