// Checks of text before it enters a shell command.
#include <cstring>

#include "bedrock/rl_cmd_check.h"
#include "logsink.h"

namespace {

// The characters a command line the program wrote itself may not hold.
constexpr char kIllegalInCommand[] = ";&|'(){}`";
constexpr int kCommandCheckId = 359;

// Everything besides control characters that a shell reads as more than a
// plain character of one word: blanks, quotes, escapes, operators,
// redirections, expansions, globs, comments and history.
constexpr char kIllegalInArgument[] = " \"'\\;&|<>(){}[]$`*?~#!";

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

extern "C" {

int rl_check_cmd_illegal(const char* cmd) {
  if (cmd == nullptr) return 0;
  for (const char* c = kIllegalInCommand; *c != '\0'; ++c) {
    if (std::strchr(cmd, *c) != nullptr) {
      rl_log_err("%s-%s-%d:cmd(%s) is illegal\n", "bedrock", "rl_check_cmd_illegal",
                 kCommandCheckId, cmd);
      return 1;
    }
  }
  return 0;
}

int rl_check_arg_illegal(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    rl_log_err("rl_check_arg_illegal: %s text refused", text == nullptr ? "null" : "empty");
    return 1;
  }
  for (size_t i = 0; text[i] != '\0'; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsControl(byte) || std::strchr(kIllegalInArgument, byte) != nullptr) {
      rl_log_err("rl_check_arg_illegal: byte 0x%02x at %zu refused", byte, i);
      return 1;
    }
  }
  return 0;
}

}  // extern "C"
