// The factory operations' built-in key: a setting whose default is the
// shipped value. Neither value is ever logged.
#ifndef HWKIT_FACTORY_BUILTIN_KEY_H_
#define HWKIT_FACTORY_BUILTIN_KEY_H_

#include <string>

namespace hwkit {

// Configuration 49, key 900.
inline constexpr int kBuiltinKeyConfigId = 49;
inline constexpr int kBuiltinKeyKeyId = 900;

// The setting when it holds a key of the right length, else the shipped key.
std::string KeyInForce(const std::string& setting);

// KeyInForce of the configuration store's setting.
std::string BuiltinKey();

}  // namespace hwkit

#endif  // HWKIT_FACTORY_BUILTIN_KEY_H_
