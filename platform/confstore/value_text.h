// How the store reads integers out of text.
#ifndef CONFSTORE_VALUE_TEXT_H_
#define CONFSTORE_VALUE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "setting.h"

namespace confstore {

// The integer that `text` spells exactly as the store would print it: an
// optional '-', then digits without leading zeros, within the range of int.
// Text given this way ("6", "-1") is stored as an integer; "06", "+6" or " 6"
// stay text, so they read back unchanged.
std::optional<int> CanonicalInt(std::string_view text);

// The integer reading of a text value: decimal digits with an optional sign,
// blanks around them allowed, within the range of int; nothing otherwise.
std::optional<int> IntReading(std::string_view text);

// A text as the store keeps it: a canonical integer becomes an integer.
Value ValueFromText(const std::string& text);

}  // namespace confstore

#endif  // CONFSTORE_VALUE_TEXT_H_
