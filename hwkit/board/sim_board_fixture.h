// Tests' view of a simulated board: a fresh directory laid out like the
// board, named by HWKIT_SIMBOARD_DIR while the object lives.
#ifndef HWKIT_BOARD_SIM_BOARD_FIXTURE_H_
#define HWKIT_BOARD_SIM_BOARD_FIXTURE_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_io.h"

namespace hwkit {

// A test prepares files with Write, SetInput and Fail, runs the code, then compares Requests()
// with lines built by Request(). The directory is published through a process-wide variable, so
// two fixtures alive at once would replace each other's setting.
class SimBoardFixture {
 public:
  SimBoardFixture() {
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/simboard.XXXXXX";
    dir_ = mkdtemp(pattern);
    // Empty files are enough: the simulated board treats a device as present when its file can be
    // opened.
    for (const char* node :
         {"/dev/hxmisc", "/dev/misc0", "/dev/n79e814", "/dev/gt911", "/dev/watchdog0", "/dev/rtc0",
          "/dev/main_board_frock", "/dev/input/event0", "/proc/rf_key_set", "/proc/rf_freq_set"}) {
      Write(node, "");
    }
    setenv(kSimBoardDirVariable, dir_.c_str(), 1);
  }
  ~SimBoardFixture() {
    unsetenv(kSimBoardDirVariable);
    const std::string command = "rm -rf " + dir_;
    if (system(command.c_str()) != 0) perror("rm");
  }
  SimBoardFixture(const SimBoardFixture&) = delete;
  SimBoardFixture& operator=(const SimBoardFixture&) = delete;

  std::string Path(const std::string& board_path) const { return dir_ + board_path; }

  // Writes a board file (creating its folders), e.g. "/proc/misc_hx0/hwid".
  void Write(const std::string& board_path, const std::string& content) const {
    const std::string path = Path(board_path);
    // The search starts behind dir_ and its slash, so folders are made just below it:
    // "/proc/misc_hx0/hwid" creates proc, then proc/misc_hx0. A folder that exists already makes
    // mkdir fail, which is harmless here.
    for (size_t slash = path.find('/', dir_.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
  // A missing file reads as an empty string, just like an empty one.
  std::string Read(const std::string& board_path) const {
    std::ifstream in(Path(board_path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Remove(const std::string& board_path) const { unlink(Path(board_path).c_str()); }

  // Answers of a reading request, one value a line.
  void SetInput(const std::string& name, const std::string& lines) const {
    // Replaces the answers still waiting under that name rather than adding to them.
    Write("/inputs/" + name, lines);
  }
  void Fail(const std::string& device, unsigned long request) const {
    char line[96];
    // Must spell the request as RequestText does, because Failing compares whole lines. Calls add
    // up, as the file is opened for appending.
    snprintf(line, sizeof line, "%s 0x%lx\n", device.c_str(), request);
    std::ofstream(Path("/failing"), std::ios::app) << line;
  }

  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream in(Path("/requests"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ClearRequests() const { Remove("/requests"); }

  // The line the board records for a request with this argument.
  static std::string Request(const std::string& device, unsigned long request,
                             const void* arg = nullptr, size_t size = 0) {
    // Mirrors the format of SimBoard::Record without the newline, which getline strips in
    // Requests(); the two have to change together.
    char number[32];
    snprintf(number, sizeof number, " 0x%lx ", request);
    std::string line = device + number;
    if (size == 0) return line + "-";
    for (size_t i = 0; i < size; ++i) {
      char hex[3];
      snprintf(hex, sizeof hex, "%02x", static_cast<const unsigned char*>(arg)[i]);
      line += hex;
    }
    return line;
  }
  // The bytes appear in memory order, so on a little-endian machine the value 1 is written as
  // 01000000.
  static std::string IntRequest(const std::string& device, unsigned long request, int value) {
    return Request(device, request, &value, sizeof value);
  }

 private:
  std::string dir_;
};

}  // namespace hwkit

#endif  // HWKIT_BOARD_SIM_BOARD_FIXTURE_H_
