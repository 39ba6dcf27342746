// cfgtool: reads, sets, saves and lists configuration store settings.
//   cfgtool get ID KEY          prints the value
//   cfgtool set ID KEY VALUE    an integer value is stored as an integer
//   cfgtool save ID             makes configuration ID persistent
//   cfgtool dump [ID]           one "ID KEY VALUE" line per setting, sorted;
//                               '\', newline and CR in a value print as \\ \n \r
// Exit status 0 on success, 1 on a failure or an unset key, 2 on bad usage.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conf_store.h"
#include "value_text.h"

namespace {

using confstore::ConfStore;
using confstore::Setting;
using confstore::Value;

constexpr int kFailure = 1;
constexpr int kBadUsage = 2;

constexpr char kUsage[] =
    "usage: cfgtool get ID KEY\n"
    "       cfgtool set ID KEY VALUE\n"
    "       cfgtool save ID\n"
    "       cfgtool dump [ID]\n";

int BadUsage(const char* problem) {
  std::fprintf(stderr, "cfgtool: %s\n%s", problem, kUsage);
  return kBadUsage;
}

// A configuration or key id: plain decimal digits within the range of int.
std::optional<int> ParseId(std::string_view word) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return confstore::IntReading(word);
}

std::string ValueText(const Value& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return std::get<std::string>(value);
}

// The value on one line of a dump.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

int StoreFailure(ConfStore& store, const char* what) {
  std::fprintf(stderr, "cfgtool: %s failed: %s\n", what, store.error().c_str());
  return kFailure;
}

int Get(ConfStore& store, int id, int key) {
  std::optional<Value> value;
  if (!store.Get(id, key, &value)) return StoreFailure(store, "get");
  if (!value) {
    std::fprintf(stderr, "cfgtool: configuration %d key %d is not set\n", id, key);
    return kFailure;
  }
  std::printf("%s\n", ValueText(*value).c_str());
  return 0;
}

int Dump(ConfStore& store, std::optional<int> id) {
  std::vector<Setting> settings;
  if (!store.List(id, &settings)) return StoreFailure(store, "dump");
  for (const Setting& setting : settings) {
    std::printf("%d %d %s\n", setting.id, setting.key, Escaped(ValueText(setting.value)).c_str());
  }
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return BadUsage("no command given");
  const std::string& command = args[0];
  const size_t operands = args.size() - 1;
  std::optional<int> id;
  std::optional<int> key;
  if (operands >= 1 && !(id = ParseId(args[1]))) return BadUsage("ID must be a number");
  if (command == "get" || command == "set") {
    if (operands != (command == "get" ? 2u : 3u)) return BadUsage("wrong number of operands");
    if (!(key = ParseId(args[2]))) return BadUsage("KEY must be a number");
  } else if (command == "save") {
    if (operands != 1) return BadUsage("wrong number of operands");
  } else if (command == "dump") {
    if (operands > 1) return BadUsage("wrong number of operands");
  } else {
    return BadUsage(("unknown command \"" + command + "\"").c_str());
  }

  std::string error;
  const auto store = ConfStore::Open(confstore::BoardStorePaths(), &error);
  if (!store) {
    std::fprintf(stderr, "cfgtool: cannot open the configuration store: %s\n", error.c_str());
    return kFailure;
  }
  if (command == "get") return Get(*store, *id, *key);
  if (command == "set") {
    if (!store->Set(*id, *key, confstore::ValueFromText(args[3]))) {
      return StoreFailure(*store, "set");
    }
    return 0;
  }
  if (command == "save") return store->Save(*id) ? 0 : StoreFailure(*store, "save");
  return Dump(*store, id);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
    if (std::fflush(stdout) != 0) {
      std::perror("cfgtool: writing the output");
      return kFailure;
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cfgtool: %s\n", e.what());
    return kFailure;
  }
}
