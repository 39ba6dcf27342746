// The two checks of command text.
#include <string>

#include <gtest/gtest.h>

#include "bedrock/rl_cmd_check.h"

namespace {

// Feeds tables of texts to the two checks, where 1 means refused and 0 accepted. The command check
// looks for nine characters and lets null and empty text pass. The argument check is stricter: it
// refuses null, empty text, control characters and whatever a shell would not take as part of one
// plain word.
TEST(CmdCheckTest, CommandCheckRefusesItsNineCharacters) {
  for (const char* cmd : {"a;b", "a&b", "a|b", "a'b", "a(b", "a)b", "a{b", "a}b", "a`b`"}) {
    EXPECT_EQ(rl_check_cmd_illegal(cmd), 1) << cmd;
  }
  // Redirections, double quotes, blanks and `$` are legal in a whole command line, although the
  // argument check refuses each of them.
  EXPECT_EQ(rl_check_cmd_illegal("ls -l /tmp/a.b > \"$OUT\" < in"), 0);
  EXPECT_EQ(rl_check_cmd_illegal(""), 0);
  EXPECT_EQ(rl_check_cmd_illegal(nullptr), 0);
}

TEST(CmdCheckTest, ArgumentCheckRefusesEveryInjectionForm) {
  // One character is enough for a refusal, so "a&" fails just as "a&&reboot" does. The last rows
  // cover DEL, a low control byte and the empty string.
  const std::string refused[] = {"a;reboot",
                                 "$(reboot)",
                                 "`reboot`",
                                 "a|reboot",
                                 "a&&reboot",
                                 "a&",
                                 "a>/etc/passwd",
                                 "a</etc/shadow",
                                 "a\nreboot",
                                 "a\rb",
                                 "a\tb",
                                 "a b",
                                 "'a'",
                                 "\"a\"",
                                 "a\\b",
                                 "${IFS}",
                                 "a(b)",
                                 "{a,b}",
                                 "*",
                                 "a?",
                                 "[ab]",
                                 "~root",
                                 "#x",
                                 "!x",
                                 std::string("a\x7f"),
                                 std::string("a\x01"),
                                 "",
                                 "a$b"};
  for (const std::string& text : refused) {
    EXPECT_EQ(rl_check_arg_illegal(text.c_str()), 1) << text;
  }
  EXPECT_EQ(rl_check_arg_illegal(nullptr), 1);
}

TEST(CmdCheckTest, ArgumentCheckAcceptsPlainWords) {
  // The last text ends in the bytes 0xC3 0xA9. They pass because the check compares bytes as
  // unsigned; as negative chars they would fall below 0x20 and count as control characters.
  for (const char* text : {"eth0", "192.168.1.10", "255.255.0.0", "My-SSID_5G", "/tmp/file.txt",
                           "00:11:22:AA:BB:CC", "user@example.org", "a=b,c+d%e^f", "caf\xc3\xa9"}) {
    EXPECT_EQ(rl_check_arg_illegal(text), 0) << text;
  }
}

}  // namespace
