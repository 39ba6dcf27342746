/*
 * Checks the line prefix, the cutting of long text and the rule that decides whether a line is
 * written. Line and Text wrap the two va_list formatters in variadic helpers that also check the
 * terminator and return just the stored characters.
 */
#include "log_line.h"

#include <gtest/gtest.h>

#include <string>

#include "logsink.h"

namespace logsink {
namespace {

std::string Line(size_t size, const LineOrigin& origin, const char* format, ...) {
  // The '#' fill keeps leftover zeros from passing for the terminator that the formatter has to
  // write.
  std::string out(size, '#');
  va_list args;
  va_start(args, format);
  size_t length = FormatLogLine(out.data(), size, origin, format, args);
  va_end(args);
  EXPECT_EQ(out[length], '\0');
  out.resize(length);
  return out;
}

std::string Text(size_t size, const char* format, ...) {
  std::string out(size, '#');
  va_list args;
  va_start(args, format);
  size_t length = FormatText(out.data(), size, format, args);
  va_end(args);
  EXPECT_EQ(out[length], '\0');
  out.resize(length);
  return out;
}

const LineOrigin kOrigin{"linkwarden", 412, 415, 6};

TEST(LogLineTest, PrefixesNamePidTidAndLevel) {
  EXPECT_EQ(Line(RL_LOG_LINE_MAX + 1, kOrigin, "ip %s up %d", "eth0", 3),
            "linkwarden pid412,tid415,l6: ip eth0 up 3");
}

TEST(LogLineTest, LongTextIsCutTo4095Characters) {
  std::string text(5000, 'x');
  std::string prefix = "linkwarden pid412,tid415,l6: ";
  // The buffer is larger than a line may be, so the line limit does the cutting: 4095 less the 29
  // characters of prefix leaves 4066 of the 5000.
  std::string line = Line(8192, kOrigin, "%s", text.c_str());
  ASSERT_EQ(line.size(), size_t{RL_LOG_LINE_MAX});
  EXPECT_EQ(line, prefix + text.substr(0, RL_LOG_LINE_MAX - prefix.size()));
}

TEST(LogLineTest, SmallBufferCutsAtItsSize) {
  // The prefix is 29 characters long. Twelve bytes hold 11 of them and no text; 35 bytes hold the
  // prefix and 5 characters, "text "; one byte holds just the terminator.
  EXPECT_EQ(Line(12, kOrigin, "text"), "linkwarden ");
  EXPECT_EQ(Line(35, kOrigin, "text %d", 12345), "linkwarden pid412,tid415,l6: text ");
  EXPECT_EQ(Line(1, kOrigin, "text"), "");
}

TEST(LogLineTest, TextAloneIsCutToItsBuffer) {
  std::string text(5000, 'y');
  EXPECT_EQ(Text(RL_LOG_TEXT_MAX, "%s", text.c_str()), text.substr(0, RL_LOG_TEXT_MAX - 1));
  EXPECT_EQ(Text(RL_LOG_TEXT_MAX, "n=%d", 7), "n=7");
}

TEST(LogLineTest, LevelAndFormatDecideWhetherALineIsWritten) {
  struct Case {
    int current;
    int level;
    const char* format;
    bool written;
  };
  // A lower number is more urgent. A current level of 0 still lets RL_LOG_EMERG through, and -1
  // silences even that.
  const Case cases[] = {
      {6, RL_LOG_DEBUG, "x", false},  {6, RL_LOG_INFO, "x", true},
      {6, RL_LOG_EMERG, "x", true},   {7, RL_LOG_DEBUG, "x", true},
      {0, RL_LOG_EMERG, "x", true},   {0, RL_LOG_ALERT, "x", false},
      {-1, RL_LOG_EMERG, "x", false}, {7, RL_LOG_ERR, nullptr, false},
      {7, RL_LOG_ERR, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldWrite(c.current, c.level, c.format), c.written)
        << "current " << c.current << " level " << c.level << " format "
        << (c.format ? c.format : "(null)");
  }
}

}  // namespace
}  // namespace logsink
