// One stored setting: its address and its typed value.
#ifndef CONFSTORE_SETTING_H_
#define CONFSTORE_SETTING_H_

#include <cstdint>
#include <string>
#include <variant>

namespace confstore {

// An integer or a text; the store records which.
using Value = std::variant<int64_t, std::string>;

struct Setting {
  int id = 0;   // configuration id
  int key = 0;  // key id within the configuration
  Value value;
};

}  // namespace confstore

#endif  // CONFSTORE_SETTING_H_
