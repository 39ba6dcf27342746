/*
 * Checks the INI reader and writer on real files in a temporary directory made for each test. A
 * test writes the file's text, calls ReadIniValue or WriteIniValue on its path and compares the
 * returned value or the file byte for byte, since the writer must leave other lines as they were.
 * Listing the directory shows whether a write has left another file beside the settings.
 */
#include "unitfiles/ini_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace unitfiles {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "ini_file_test.XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and dir_ is set only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/settings.ini";
  }
  void TearDown() override {
    // rmdir takes an empty directory only, so the files left by the test are unlinked first.
    for (const std::string& name : DirectoryEntries()) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }

  void WriteFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(dir_.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
  }

  std::string dir_;
  std::string path_;
};

// Holds the hard cases: an entry before any header, comments with '=', blanks around keys and
// header names, CRLF ends, App in two sections and [Version] twice.
constexpr char kSample[] =
    "top=1\n"
    "; comment=no\n"
    "[Version]\n"
    "  App = 1.0.3  \n"
    "# hash=no\n"
    "empty=\n"
    "url=http://host/a?b=c;d\n"
    "\n"
    "[Net]\r\n"
    "ip=10.0.0.2\r\n"
    "App=other\r\n"
    "[ Spaced ]\n"
    "k = v w\n"
    "[Version]\n"
    "late=yes\n";

TEST_F(IniFileTest, ReadsBySectionAndKey) {
  WriteFile(kSample);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Version", "App", "1.0.3"},
      {"Version", "empty", ""},
      {"Version", "url", "http://host/a?b=c;d"},
      {"Version", "late", "yes"},  // a section may appear twice
      {"Net", "ip", "10.0.0.2"},   // CRLF line ends
      {"Net", "App", "other"},
      {"Spaced", "k", "v w"},
      {"", "top", "1"},  // lines before the first header
      {"Version", "comment", std::nullopt},
      {"Version", "; comment", std::nullopt},
      {"Version", "hash", std::nullopt},
      {"Version", "ip", std::nullopt},
      {"version", "App", std::nullopt},
      {"Missing", "App", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadIniValue(path_, c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ReadIniValue(dir_ + "/absent.ini", "Version", "App"), std::nullopt);
  // A directory can be opened but not read, so ReadLines gives nothing here as well.
  EXPECT_EQ(ReadIniValue(dir_, "Version", "App"), std::nullopt);
}

TEST_F(IniFileTest, WriterKeepsEveryOtherLine) {
  WriteFile(kSample);
  // The whole line is replaced, so the blanks around App and the '\r' after ip go, while other
  // CRLF lines keep theirs.
  ASSERT_TRUE(WriteIniValue(path_, "Version", "App", "2.0"));
  ASSERT_TRUE(WriteIniValue(path_, "Net", "ip", "10.0.0.9"));
  EXPECT_EQ(ReadFile(),
            "top=1\n"
            "; comment=no\n"
            "[Version]\n"
            "App=2.0\n"
            "# hash=no\n"
            "empty=\n"
            "url=http://host/a?b=c;d\n"
            "\n"
            "[Net]\r\n"
            "ip=10.0.0.9\n"
            "App=other\r\n"
            "[ Spaced ]\n"
            "k = v w\n"
            "[Version]\n"
            "late=yes\n");
}

TEST_F(IniFileTest, WriterAddsMissingKeyAndSection) {
  WriteFile(
      "[A]\n"
      "x=1\n"
      "; about B\n"
      "\n"
      "[B]\n"
      "y=2\n");
  // z goes right after x=1, the last entry of [A], not after the comment and blank line that lead
  // to [B].
  ASSERT_TRUE(WriteIniValue(path_, "A", "z", "3"));
  ASSERT_TRUE(WriteIniValue(path_, "C", "w", "4"));
  // The section "" always counts as found and has no entry yet, so its key goes in at index 0.
  ASSERT_TRUE(WriteIniValue(path_, "", "top", "0"));
  EXPECT_EQ(ReadFile(),
            "top=0\n"
            "[A]\n"
            "x=1\n"
            "z=3\n"
            "; about B\n"
            "\n"
            "[B]\n"
            "y=2\n"
            "[C]\n"
            "w=4\n");
}

TEST_F(IniFileTest, WriterCreatesFileAndKeepsMode) {
  // A line splits at its first '=', and ';' opens a comment only at the start, so this value reads
  // back whole.
  ASSERT_TRUE(WriteIniValue(path_, "Version", "App", "a=b ; c"));
  EXPECT_EQ(ReadFile(), "[Version]\nApp=a=b ; c\n");
  EXPECT_EQ(ReadIniValue(path_, "Version", "App"), "a=b ; c");

  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  ASSERT_TRUE(WriteIniValue(path_, "Version", "App", "2"));
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"settings.ini"});  // no temporary left
}

TEST_F(IniFileTest, WriterRefusesWhatWouldBreakTheFile) {
  WriteFile("[A]\nx=1\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // The last case of the second row would give the line "[B=x]", which reads as a section header.
  const Case cases[] = {
      {"A", "x", "1\n[B]"}, {"A", "x", "1\r"}, {"A", "", "1"},    {"A", "x=y", "1"},
      {"A", " x", "1"},     {"A", "#x", "1"},  {"A", "[B]", "1"}, {"A", "[B", "x]"},
      {"A]", "x", "1"},     {"A\n", "x", "1"}, {" A", "x", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WriteIniValue(path_, c.section, c.key, c.value)) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ReadFile(), "[A]\nx=1\n");
  // A missing file counts as empty, so this fails only when the content is to be put in a
  // directory that does not exist.
  EXPECT_FALSE(WriteIniValue(dir_ + "/no/such/dir.ini", "A", "x", "1"));
  EXPECT_FALSE(WriteIniValue(dir_, "A", "x", "1"));  // a directory is not overwritten
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"settings.ini"});
}

}  // namespace
}  // namespace unitfiles
