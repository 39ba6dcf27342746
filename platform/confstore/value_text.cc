/*
 * Decides which texts count as integers. CanonicalInt and IntReading each narrow what they accept
 * and leave digits and range to SignedDecimal, which works in int even though Value holds int64_t.
 */
#include "value_text.h"

#include <algorithm>
#include <charconv>

namespace confstore {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An optional sign followed by at least one digit and nothing else, within
// the range of int.
std::optional<int> SignedDecimal(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  // std::from_chars takes a leading '-' but no '+', so the plus is cut off here.
  if (plus) text.remove_prefix(1);
  const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  if (plus && digits.size() != text.size()) return std::nullopt;  // "+-1"
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only digits after an optional '-' get this far, so a failure means overflow, as with
  // "2147483648".
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> CanonicalInt(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  const std::string_view digits = text.substr(text.front() == '-' ? 1 : 0);
  const bool zero_led = !digits.empty() && digits.front() == '0';
  // "06" has two digits and "-0" has one digit in two characters, so both fail; a bare "0" passes.
  if (zero_led && (digits.size() > 1 || digits.size() != text.size())) return std::nullopt;
  return SignedDecimal(text);
}

std::optional<int> IntReading(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  return SignedDecimal(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

Value ValueFromText(const std::string& text) {
  if (const auto number = CanonicalInt(text)) return int64_t{*number};
  return text;
}

}  // namespace confstore
