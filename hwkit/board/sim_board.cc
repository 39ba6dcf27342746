// The simulated board: records each request and answers from its directory.
#include "sim_board.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <vector>

#include "board_requests.h"

namespace hwkit {
namespace {

// A reading request and where its answer goes in the argument.
struct AnswerSpec {
  const char* device;
  unsigned long request;
  std::string input;
  size_t offset;
  size_t width;  // 4: a 32-bit integer, 1: a byte
};

// The jig answer goes to byte 5 of its argument, so that request needs at least 6 bytes. The ADC
// requests are numbered consecutively from kReadAdc0, channel n reading the input file "adcN".
std::vector<AnswerSpec> AnswerSpecs() {
  std::vector<AnswerSpec> specs = {
      {kHxMisc, kGetPcPort, "pc_port", 0, 4},
      {kMisc0, kGetHook, "hook", 0, 4},
      {kMcu, kGetRelayState, "relay_state", 0, 4},
      {kFactoryJig, kJigGet, "jig", 5, 1},
  };
  for (int n = 0; n < kAdcChannels; ++n) {
    specs.push_back({kHxMisc, kReadAdc0 + n, "adc" + std::to_string(n), 0, 4});
  }
  return specs;
}

// Record and Failing both build their text here, in lower-case hex without padding, so a line in
// the failing file matches when it is spelled exactly like the recorded one.
std::string RequestText(const std::string& device, unsigned long request) {
  char text[32];
  snprintf(text, sizeof text, " 0x%lx", request);
  return device + text;
}

// Blank lines are skipped and a missing file gives an empty list, so callers cannot tell it from
// an empty file.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Writes beside the target and renames over it, so a reader finds either the old text or the new
// one, not half of it. When the flush fails the old file stays in place.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  return rename(temp.c_str(), path.c_str()) == 0;
}

// The first line of an input file; it is removed unless it is the last.
std::optional<long long> TakeInput(const std::string& path) {
  std::vector<std::string> lines = FileLines(path);
  if (lines.empty()) return std::nullopt;
  char* end = nullptr;
  // Base 0 picks the base from the prefix: 0x1f gives 31 and 010 gives 8.
  const long long value = strtoll(lines.front().c_str(), &end, 0);
  // A line that is not a number as a whole is left in the file, so later requests fail on it too
  // until the file is changed.
  if (end == lines.front().c_str() || *end != '\0') return std::nullopt;
  if (lines.size() > 1) {
    std::string rest;
    for (size_t i = 1; i < lines.size(); ++i) rest += lines[i] + "\n";
    WriteWhole(path, rest);
  }
  return value;
}

// tm_year counts from 1900, so 70 is 1970. The month is checked before it indexes kDays.
bool ValidRtcTime(const rtc_time& t) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.tm_year < 70 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1) return false;
  if (t.tm_mday > kDays[t.tm_mon]) return false;
  return t.tm_hour >= 0 && t.tm_hour < 24 && t.tm_min >= 0 && t.tm_min < 60 && t.tm_sec >= 0 &&
         t.tm_sec < 60;
}

}  // namespace

void SimBoard::SetDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  dir_ = dir;
}

std::string SimBoard::Dir() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dir_;
}

// Dir() locks mutex_ itself, and std::mutex is not recursive, so this must not be called with
// mutex_ held. The paths are simply joined: "/tmp/b" and "/dev/rtc0" give "/tmp/b/dev/rtc0".
std::string SimBoard::FileFor(const char* path) {
  return Dir() + path;
}

int SimBoard::Open(const char* path, int flags) {
  if (path == nullptr || path[0] != '/') {
    errno = ENOENT;
    return -1;
  }
  const int fd = open(FileFor(path).c_str(), flags | O_CLOEXEC);
  if (fd < 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  devices_[fd] = path;
  return fd;
}

int SimBoard::Close(int fd) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Forgotten before close(): once closed, the number can be handed to an Open in another
    // thread, and a late erase would drop that new entry.
    devices_.erase(fd);
  }
  return close(fd);
}

void SimBoard::Record(const std::string& device, unsigned long request, const void* arg,
                      size_t size) {
  std::string line = RequestText(device, request) + " ";
  if (arg == nullptr || size == 0) {
    line += "-";
  } else {
    const auto* bytes = static_cast<const uint8_t*>(arg);
    for (size_t i = 0; i < size; ++i) {
      char hex[3];
      snprintf(hex, sizeof hex, "%02x", bytes[i]);
      line += hex;
    }
  }
  line += "\n";
  // Opened anew for each line, so a changed directory or a deleted log takes effect at the next
  // request. O_APPEND and the single write put the line at the end of the file even when another
  // process logs too. A log that cannot be opened does not fail the request.
  const int fd =
      open((Dir() + "/requests").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

bool SimBoard::Failing(const std::string& device, unsigned long request) {
  const std::string wanted = RequestText(device, request);
  // Read afresh on each request, so failures can be switched on and off while descriptors stay
  // open.
  for (const std::string& line : FileLines(Dir() + "/failing")) {
    if (line == wanted) return true;
  }
  return false;
}

int SimBoard::Answer(const std::string& device, unsigned long request, void* arg, size_t size) {
  for (const AnswerSpec& spec : AnswerSpecs()) {
    if (device != spec.device || request != spec.request) continue;
    const auto value = TakeInput(Dir() + "/inputs/" + spec.input);
    // No usable input, a null argument or one too small for the answer all end as EIO.
    if (!value || arg == nullptr || size < spec.offset + spec.width) {
      errno = EIO;
      return -1;
    }
    auto* bytes = static_cast<uint8_t*>(arg) + spec.offset;
    if (spec.width == 4) {
      // Keeps the low 32 bits of the value; memcpy is used because the argument need not be
      // aligned for an integer.
      const int32_t word = static_cast<int32_t>(*value);
      memcpy(bytes, &word, sizeof word);
    } else {
      *bytes = static_cast<uint8_t>(*value);
    }
    return 0;
  }
  return 0;  // every other request is a setting the driver accepts
}

// The simulated clock is the system clock plus a stored offset, so it keeps running between
// requests and across restarts of the process.
int SimBoard::Rtc(unsigned long request, void* arg, size_t size) {
  const std::string offset_file = Dir() + "/rtc_offset";
  // Checked ahead of the request number, so an unknown request with a short argument gives EINVAL
  // rather than ENOTTY.
  if (arg == nullptr || size < sizeof(rtc_time)) {
    errno = EINVAL;
    return -1;
  }
  auto* time_value = static_cast<rtc_time*>(arg);
  if (request == RTC_SET_TIME) {
    if (!ValidRtcTime(*time_value)) {
      errno = EINVAL;
      return -1;
    }
    tm broken{};
    broken.tm_sec = time_value->tm_sec;
    broken.tm_min = time_value->tm_min;
    broken.tm_hour = time_value->tm_hour;
    broken.tm_mday = time_value->tm_mday;
    broken.tm_mon = time_value->tm_mon;
    broken.tm_year = time_value->tm_year;
    // Setting a time one hour ahead stores 3600, which a later read adds to the current time.
    // timegm takes the fields as UTC, matching gmtime_r in the read.
    const long long offset = static_cast<long long>(timegm(&broken)) - time(nullptr);
    return WriteWhole(offset_file, std::to_string(offset) + "\n") ? 0 : -1;
  }
  if (request == RTC_RD_TIME) {
    const std::vector<std::string> lines = FileLines(offset_file);
    // Without an offset file the clock shows the system time in UTC.
    const long long offset = lines.empty() ? 0 : strtoll(lines.front().c_str(), nullptr, 10);
    const time_t now = static_cast<time_t>(time(nullptr) + offset);
    tm broken{};
    gmtime_r(&now, &broken);
    *time_value = rtc_time{};
    time_value->tm_sec = broken.tm_sec;
    time_value->tm_min = broken.tm_min;
    time_value->tm_hour = broken.tm_hour;
    time_value->tm_mday = broken.tm_mday;
    time_value->tm_mon = broken.tm_mon;
    time_value->tm_year = broken.tm_year;
    time_value->tm_wday = broken.tm_wday;
    time_value->tm_yday = broken.tm_yday;
    return 0;
  }
  errno = ENOTTY;
  return -1;
}

int SimBoard::Ioctl(int fd, unsigned long request, void* arg, size_t size) {
  std::string device;
  {
    // The name is copied and mutex_ released before the request is handled, because the helpers
    // below lock it again through Dir().
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = devices_.find(fd);
    if (found != devices_.end()) device = found->second;
  }
  // Descriptors that did not come from Open go to the real ioctl, unrecorded.
  if (device.empty()) return ioctl(fd, request, arg);
  // Held through the answer, so two threads cannot take the same first line of an input file while
  // TakeInput rewrites it.
  std::lock_guard<std::mutex> serial(request_mutex_);
  // Recorded before the failure check and before an answer overwrites the argument, so failing
  // requests appear in the log too, with the bytes the caller passed in.
  Record(device, request, arg, size);
  if (Failing(device, request)) {
    errno = EIO;
    return -1;
  }
  if (device == kRtc) return Rtc(request, arg, size);
  return Answer(device, request, arg, size);
}

}  // namespace hwkit
