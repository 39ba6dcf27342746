/*
 * Checks the -l parsing against a table of command lines, each turned into an argv like the one
 * main receives.
 */
#include "daemon/log_level_option.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace daemon_frame {
namespace {

int LevelOf(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  // The closing null stands at argv[argc] as in a real argv and is not counted in argc.
  argv.push_back(nullptr);
  return LogLevelFromCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(LogLevelOptionTest, WordAfterTheOptionGivesTheLevel) {
  struct Case {
    std::vector<std::string> words;
    int level;
  } cases[] = {
      {{"daemon"}, -1},
      {{"daemon", "-l", "7"}, 7},
      {{"daemon", "-l7"}, 7},
      {{"daemon", "-l"}, 0},  // the missing word reads as 0
      {{"daemon", "-x", "-l", "3", "extra"}, 3},
      {{"daemon", "-l", "abc"}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelOf(c.words), c.level) << c.words.size();
}

}  // namespace
}  // namespace daemon_frame
