// The factory test result kept in the phone's general settings.
#include <fstream>
#include <string>

#include "bedrock/rl_string.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"
#include "unitfiles/text_lines.h"

// The first line containing "TestResult" decides: "TestResult=1" yields "1", while such a line
// without '=' ends the search with -1. A file that cannot be opened also gives -1, and out is left
// untouched in these cases.
extern "C" int hwkit_get_test_result(char* out, int size) {
  if (out == nullptr || size <= 0) {
    rl_log_err("hwkit_get_value_from_conf failed, Input Param Illegal");
    return -1;
  }
  std::ifstream file("/config/Phone/General/Setting.conf");
  for (std::string line; std::getline(file, line);) {
    if (line.find("TestResult") == std::string::npos) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return -1;
    const std::string value(unitfiles::TrimBlanks(std::string_view(line).substr(equals + 1)));
    rl_strcpy_s(out, size, value.c_str());
    return 0;
  }
  return -1;
}
