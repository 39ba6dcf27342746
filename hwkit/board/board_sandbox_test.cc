// Board I/O against the simulated board: what reaches the drivers, and what
// the library makes of their answers.
#include <fcntl.h>
#include <linux/rtc.h>
#include <linux/watchdog.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "key_event.h"
#include "rs485_frame.h"
#include "rtc_record.h"
#include "sim_board_fixture.h"

namespace hwkit {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Every test gets its own board_, as gtest builds a new fixture object per test. Requests() lists
// what the drivers were sent, in order, and the expected entries are built by SimBoardFixture's
// own functions from the device, the request number and the argument bytes.
class SimBoardTest : public testing::Test {
 protected:
  SimBoardFixture board_;
};

// Takes the PWM value, not the backlight level: level 4 is expected as Pwm(37).
std::string Pwm(int level) {
  const int32_t arg[2] = {55000, level};
  return SimBoardFixture::Request(kHxMisc, kSetBacklightPwm, arg, sizeof arg);
}

// The int 1 is laid out low byte first; the byte after it packs both parts, so pin 4 with value 1
// is 0x14.
std::string Gpio(int pin, int value) {
  const uint8_t arg[8] = {1, 0, 0, 0, static_cast<uint8_t>(pin | value << 4), 0, 0, 0};
  return SimBoardFixture::Request(kHxMisc, kSetGpio, arg, sizeof arg);
}

TEST_F(SimBoardTest, BacklightSendsThePwmValueAndKeepsTheLevel) {
  // The table clamps what is sent, but the level kept is the caller's: 11 sends 95 and reads back
  // as 11, -3 sends 0 and reads back as -3.
  EXPECT_EQ(hwkit_set_bklight(11), 0);
  EXPECT_EQ(hwkit_get_bklight(), 11);
  EXPECT_EQ(hwkit_set_bklight_v3s(-3), 0);
  EXPECT_EQ(hwkit_get_bklight_v3s(), -3);
  EXPECT_EQ(hwkit_set_bklight(4), 0);
  EXPECT_THAT(board_.Requests(), ElementsAre(Pwm(95), Pwm(0), Pwm(37)));

  board_.Remove(kHxMisc);
  EXPECT_EQ(hwkit_set_bklight(5), -1);
  EXPECT_EQ(hwkit_get_bklight(), 5) << "the requested level is kept even so";
  // A device that cannot be opened gets no request, so the count stays at 3.
  EXPECT_EQ(board_.Requests().size(), 3u);
}

TEST_F(SimBoardTest, LinesPowerOnAndRelay) {
  // LCD power is inverted on its way out: 1 is sent as 0, while the backlight enable goes out as
  // given.
  hwkit_set_lcd_power(1);
  hwkit_set_bklight_power(1);
  hwkit_set_lcd_rst(0);
  EXPECT_EQ(hwkit_set_pon(2), 2) << "not a line value: no request";
  EXPECT_EQ(hwkit_set_pon(1), 1);
  // The relay line is inverted too: 1 drives pin 4 to 0, and 0 drives it to 1.
  EXPECT_EQ(hwkit_set_relay_out(1), 0);
  EXPECT_EQ(hwkit_set_relay_out(0), 0);
  EXPECT_THAT(
      board_.Requests(),
      ElementsAre(SimBoardFixture::IntRequest(kHxMisc, kSetLcdPowerEnable, 0),
                  SimBoardFixture::IntRequest(kHxMisc, kSetLcdBacklightEnable, 1),
                  SimBoardFixture::IntRequest(kHxMisc, kSetLcdReset, 0),
                  SimBoardFixture::IntRequest(kHxMisc, kSetPowerOn, 1), Gpio(4, 0), Gpio(4, 1)));
}

TEST_F(SimBoardTest, ReadingRequestsTakeTheBoardsAnswers) {
  board_.SetInput("adc3", "812\n");
  // Each line answers one request in turn, and the last line goes on answering.
  board_.SetInput("hook", "1\n0\n");
  board_.SetInput("pc_port", "1\n");
  board_.SetInput("relay_state", "1\n");
  EXPECT_EQ(hwkit_get_adc(3), 812);
  EXPECT_EQ(hwkit_get_adc(3), 812) << "the last answer stays";
  EXPECT_EQ(hwkit_get_hook(), 1);
  EXPECT_EQ(hwkit_get_hook(), 0);
  EXPECT_EQ(hwkit_with_pc_port(), 1);
  int relay = 0;
  EXPECT_EQ(hwkit_get_relay_state(&relay), 0);
  EXPECT_EQ(relay, 1);
  // The log holds the argument as sent, before the answer is stored: -1 for kGetPcPort and 0 for
  // the others here.
  EXPECT_THAT(board_.Requests(), ElementsAre(SimBoardFixture::IntRequest(kHxMisc, kReadAdc0 + 3, 0),
                                             SimBoardFixture::IntRequest(kHxMisc, kReadAdc0 + 3, 0),
                                             SimBoardFixture::IntRequest(kMisc0, kGetHook, 0),
                                             SimBoardFixture::IntRequest(kMisc0, kGetHook, 0),
                                             SimBoardFixture::IntRequest(kHxMisc, kGetPcPort, -1),
                                             SimBoardFixture::IntRequest(kMcu, kGetRelayState, 0)));
  // hwkit_get_relay_state left the MCU device open, so the first close succeeds and the second
  // finds nothing to close.
  EXPECT_EQ(hwkit_close_n79e814(), 0);
  EXPECT_EQ(hwkit_close_n79e814(), -1);
}

TEST_F(SimBoardTest, FailedOrMissingAnswers) {
  board_.ClearRequests();
  EXPECT_EQ(hwkit_get_adc(9), -1);
  EXPECT_EQ(hwkit_get_adc(-1), -1);
  EXPECT_THAT(board_.Requests(), IsEmpty()) << "no channel 9: the device is not asked";
  EXPECT_EQ(hwkit_get_adc(0), -1) << "no answer";
  board_.SetInput("hook", "1\n");
  // The waiting answer 1 must not be taken when the request fails: the hook then reads as 0, not
  // -1.
  board_.Fail(kMisc0, kGetHook);
  EXPECT_EQ(hwkit_get_hook(), 0);
  EXPECT_EQ(hwkit_with_pc_port(), -1);
  board_.Remove(kMcu);
  int relay = 7;
  EXPECT_EQ(hwkit_get_relay_state(&relay), -1);
  EXPECT_EQ(hwkit_open_n79e814(), -1);
}

TEST_F(SimBoardTest, McuVersionAndCpuTemperatureFiles) {
  EXPECT_EQ(hwkit_get_mcu_version(), -1);
  EXPECT_EQ(hwkit_get_cpu_temp(), -1);
  board_.Write(kMcuVersionFile, "1179700\n");
  // The number is picked out after the word, and text without a number gives -1, as checked below.
  board_.Write(kCpuTemperatureFile, "Temperature 47\n");
  EXPECT_EQ(hwkit_get_mcu_version(), 1179700);
  EXPECT_EQ(hwkit_get_cpu_temp(), 47);
  board_.Write(kCpuTemperatureFile, "no reading\n");
  EXPECT_EQ(hwkit_get_cpu_temp(), -1);
}

TEST_F(SimBoardTest, WatchdogRequests) {
  // A timeout of -1 stands for the default of 60 seconds; 30 is passed on as it is.
  const int fd = hwkit_open_wtd(-1);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(hwkit_keep_alive_wtd(fd), 0);
  EXPECT_EQ(hwkit_enable_wtd(fd, 1), 0);
  // Closing also disables the card, even when hwkit_enable_wtd was not called, as fd30 shows.
  EXPECT_EQ(hwkit_close_wtd(fd), 0);
  const int fd30 = hwkit_open_wtd(30);
  hwkit_close_wtd(fd30);
  EXPECT_THAT(
      board_.Requests(),
      ElementsAre(SimBoardFixture::IntRequest(kWatchdog, WDIOC_SETTIMEOUT, 60),
                  SimBoardFixture::IntRequest(kWatchdog, WDIOC_KEEPALIVE, 0),
                  SimBoardFixture::IntRequest(kWatchdog, WDIOC_SETOPTIONS, WDIOS_ENABLECARD),
                  SimBoardFixture::IntRequest(kWatchdog, WDIOC_SETOPTIONS, WDIOS_DISABLECARD),
                  SimBoardFixture::IntRequest(kWatchdog, WDIOC_SETTIMEOUT, 30),
                  SimBoardFixture::IntRequest(kWatchdog, WDIOC_SETOPTIONS, WDIOS_DISABLECARD)));
  board_.Remove(kWatchdog);
  EXPECT_EQ(hwkit_open_wtd(10), -1);
}

TEST_F(SimBoardTest, RtcIsTheSimulatedBoards) {
  const hwkit_rtc_time_t set = {56, 34, 12, 29, 4, 2, 24, 20};
  EXPECT_EQ(hwkit_current_time_update(&set), 0);
  // The whole rtc_time is compared with the request, not just single fields.
  const rtc_time kernel = KernelTimeOf(set);
  EXPECT_THAT(board_.Requests(),
              ElementsAre(SimBoardFixture::Request(kRtc, RTC_SET_TIME, &kernel, sizeof kernel)));

  hwkit_rtc_time_t read{};
  EXPECT_EQ(hwkit_current_time_read(&read), 0);
  EXPECT_EQ(read.century, 20);
  EXPECT_EQ(read.year, 24);
  EXPECT_EQ(read.month, 2);
  EXPECT_EQ(read.day, 29);
  EXPECT_EQ(read.weekday, 4);
  EXPECT_EQ(read.hour, 12);
  EXPECT_EQ(read.minute, 34);
  EXPECT_LE(read.second - 56, 5) << "the clock runs on from the time set";

  // There is no 31 February. -2 stands for a time refused or not read, -1 for an RTC that cannot
  // be opened.
  const hwkit_rtc_time_t invalid = {0, 0, 0, 31, 0, 2, 24, 20};
  EXPECT_EQ(hwkit_current_time_update(&invalid), -2);
  board_.Fail(kRtc, RTC_RD_TIME);
  EXPECT_EQ(hwkit_current_time_read(&read), -2);
  board_.Remove(kRtc);
  EXPECT_EQ(hwkit_current_time_read(&read), -1);
  EXPECT_EQ(hwkit_current_time_update(&set), -1);
}

std::string Events(std::initializer_list<BoardInputEvent> events) {
  std::string bytes;
  for (const BoardInputEvent& event : events) {
    bytes.append(reinterpret_cast<const char*>(&event), sizeof event);
  }
  return bytes;
}

TEST_F(SimBoardTest, KeypadEvents) {
  // These events stand for the keypad's device, so each hwkit_read_key takes the next one and the
  // call after the third finds none.
  board_.Write(kKeypad, Events({{1, 2, 1, 28, 1}, {1, 3, 21, 2, 5}, {1, 4, 0, 0, 0}}));
  const int fd = hwkit_open_keypad();
  ASSERT_GE(fd, 0);
  int key[2] = {0, 0};
  EXPECT_EQ(hwkit_read_key(fd, key), 0);
  EXPECT_THAT(key, ElementsAre(1, 28));
  EXPECT_EQ(hwkit_read_key(fd, key), 0);
  // Type 21 with code 2 and value 5 packs as 2 * 65536 + 5.
  EXPECT_THAT(key, ElementsAre(3, 0x20005));
  EXPECT_EQ(hwkit_read_key(fd, key), -1) << "a sync event is no key";
  EXPECT_EQ(hwkit_read_key(fd, key), -1) << "nothing more";
  EXPECT_EQ(hwkit_close_keypad(fd), 0);
  board_.Remove(kKeypad);
  EXPECT_EQ(hwkit_open_keypad_MainBordTest(), -1);
}

std::string Touch(int x, int y, int step) {
  const hwkit_ts_point_t point = {x, y, step};
  return SimBoardFixture::Request(kTouchPanel, kTouchAt, &point, sizeof point);
}

TEST_F(SimBoardTest, TouchGestures) {
  const hwkit_ts_point_t point = {100, 200, 30};
  EXPECT_EQ(hwkit_ts_click(&point), -1) << "the panel is not open";
  ASSERT_EQ(hwkit_ts_open(), 0);
  EXPECT_EQ(hwkit_ts_click(&point), 0);
  EXPECT_EQ(hwkit_ts_slideup(&point), 0);
  // The long click repeats the same point before its release; the short click sends it once.
  EXPECT_EQ(hwkit_ts_longclick(&point, 25), 0);
  const std::string release = SimBoardFixture::Request(kTouchPanel, kTouchRelease);
  EXPECT_THAT(board_.Requests(),
              ElementsAre(Touch(100, 200, 30), release, Touch(100, 200, 30), Touch(100, 170, 30),
                          release, Touch(100, 200, 30), Touch(100, 200, 30), release));
  board_.ClearRequests();
  // The step comes from the start point, so the 0 here does not matter: steps of 30 lead from y
  // 200 over 230 to 260.
  const hwkit_ts_point_t end = {100, 260, 0};
  EXPECT_EQ(hwkit_ts_drawline(&point, &end), 0);
  EXPECT_THAT(board_.Requests(),
              ElementsAre(Touch(100, 200, 30), Touch(100, 230, 30), Touch(100, 260, 30), release));
  EXPECT_EQ(hwkit_ts_close(), 0);
}

TEST_F(SimBoardTest, RfCommandsWriteTheRfDriversFiles) {
  // Ids go out in hexadecimal after a command digit, 2 to add and 1 to delete, while 3 and 4 stand
  // alone. Each write replaces the one before.
  EXPECT_EQ(hwkit_rf_keyid_add(0x1A2B), 0);
  EXPECT_EQ(board_.Read(kRfKeyFile), "2,0x1a2b\n");
  EXPECT_EQ(hwkit_rf_keyid_del(7), 0);
  EXPECT_EQ(board_.Read(kRfKeyFile), "1,0x7\n");
  EXPECT_EQ(hwkit_rf_learning(), 0);
  EXPECT_EQ(board_.Read(kRfKeyFile), "3\n");
  EXPECT_EQ(hwkit_rf_exit_learn(), 0);
  EXPECT_EQ(board_.Read(kRfKeyFile), "4\n");
  EXPECT_EQ(hwkit_set_rf_freq(433), 0);
  EXPECT_EQ(board_.Read(kRfFrequencyFile), "433\n");
  EXPECT_EQ(hwkit_rf_clear_version(), -1);
}

// The far end of the RS-485 line: a pseudo-terminal whose slave stands for
// the board's serial port.
class SerialPeer {
 public:
  explicit SerialPeer(const SimBoardFixture& board) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must both come before the slave can be opened.
    grantpt(master_);
    unlockpt(master_);
    termios raw;
    tcgetattr(master_, &raw);
    // Raw mode passes bytes unchanged; otherwise the terminal could echo them back and translate
    // line ends.
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    // symlink fails when the name exists, so whatever stands for the serial port goes first. The
    // library then reaches the slave through the port's usual path.
    board.Remove(kSerialLine);
    symlink(ptsname(master_), board.Path(kSerialLine).c_str());
  }
  ~SerialPeer() { close(master_); }
  bool ok() const { return master_ >= 0; }
  // Reads `count` bytes (waiting up to 3 s), then answers.
  std::string Serve(size_t count, const std::string& answer) {
    std::string got;
    // 300 tries with 10 ms between them make the 3 s. The limit holds only after NonBlocking,
    // since a blocking read would wait for as long as nothing comes.
    for (int i = 0; i < 300 && got.size() < count; ++i) {
      char buffer[64];
      const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n > 0) {
        got.append(buffer, static_cast<size_t>(n));
      } else {
        usleep(10 * 1000);
      }
    }
    usleep(50 * 1000);
    if (!answer.empty() && write(master_, answer.data(), answer.size()) < 0) return "";
    return got;
  }
  void NonBlocking() { fcntl(master_, F_SETFL, O_NONBLOCK); }

 private:
  int master_ = -1;
};

TEST_F(SimBoardTest, SerialLineFraming) {
  SerialPeer peer(board_);
  ASSERT_TRUE(peer.ok());
  int fd = hwkit_serial_open(19200, 8, 'N', 1);
  ASSERT_GE(fd, 0);
  termios tio;
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), B9600) << "an unknown rate is 9600";
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(tio.c_lflag & ICANON, 0u);
  close(fd);
  fd = hwkit_serial_open(115200, 7, 'E', 2);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u) << "a pseudo-terminal keeps no data bits or parity";
  close(fd);
}

// What RecordCallback saw. It is kept in a global because the callback's context is the block
// itself and cannot carry a pointer of the test's; tests reset it before the call.
struct CallbackSeen {
  int calls = 0;
  int len = 0;
  bool same_block = false;
  uint8_t first[8] = {};
};
CallbackSeen g_seen;

int RecordCallback(void* block, int len, void* context) {
  ++g_seen.calls;
  g_seen.len = len;
  g_seen.same_block = block == context;
  memcpy(g_seen.first, block, sizeof g_seen.first);
  // A value of its own, to show that hwkit_rs485_server returns the callback's result.
  return 42;
}

TEST_F(SimBoardTest, Rs485ServerSendsTheFrameAndCallsBack) {
  SerialPeer peer(board_);
  ASSERT_TRUE(peer.ok());
  peer.NonBlocking();
  std::string frame;
  // The far end must answer while hwkit_rs485_server runs in this thread. The explicit length 6
  // keeps the answer's zero bytes.
  std::thread far_end([&] { frame = peer.Serve(8, std::string("\x01\x05\x00\x01\xff\x00", 6)); });
  uint8_t data[HWKIT_RS485_BLOCK_SIZE] = {};
  // Commands count from 0x390101, so this one has index 2, the frame that switches coil 1 on.
  const int32_t command = 0x390101 + 2;
  memcpy(data, &command, sizeof command);
  // A byte after the command, to show that the callback gets the caller's data and not only the
  // command.
  data[4] = 0x5A;
  g_seen = {};
  EXPECT_EQ(hwkit_rs485_server(data, sizeof data, RecordCallback), 42);
  far_end.join();
  const Rs485Frame expected = Rs485CommandFrame(2);
  EXPECT_EQ(frame, std::string(expected.begin(), expected.end()));
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.len, HWKIT_RS485_BLOCK_SIZE);
  EXPECT_TRUE(g_seen.same_block);
  EXPECT_EQ(memcmp(g_seen.first, data, sizeof g_seen.first), 0);
  EXPECT_THAT(board_.Requests(), ElementsAre(SimBoardFixture::Request(kMcu, kRs485Transmit),
                                             SimBoardFixture::Request(kMcu, kRs485Receive)));

  // Index 8 is one past the last frame, and the 2-byte block below cannot hold the 4-byte command.
  // Refused calls must not reach the callback, so calls stays at 1.
  const int32_t out_of_range = 0x390101 + 8;
  EXPECT_EQ(hwkit_rs485_server(&out_of_range, sizeof out_of_range, RecordCallback), -1);
  EXPECT_EQ(hwkit_rs485_server(&command, 2, RecordCallback), -1);
  EXPECT_EQ(hwkit_rs485_server(nullptr, 0, RecordCallback), -1);
  EXPECT_EQ(g_seen.calls, 1);
}

// A short block is copied as far as it goes, the rest zero.
TEST_F(SimBoardTest, Rs485ServerTakesAShortBlock) {
  SerialPeer peer(board_);
  ASSERT_TRUE(peer.ok());
  peer.NonBlocking();
  // No answer comes this time; the callback is expected all the same.
  std::thread far_end([&] { peer.Serve(8, ""); });
  const int32_t command = 0x390101 + 7;
  g_seen = {};
  EXPECT_EQ(hwkit_rs485_server(&command, sizeof command, RecordCallback), 42);
  far_end.join();
  EXPECT_EQ(memcmp(g_seen.first, &command, sizeof command), 0);
  EXPECT_THAT(std::vector<uint8_t>(g_seen.first + 4, g_seen.first + 8), testing::Each(0));
}

std::string Jig(unsigned long request, uint8_t command, uint8_t value) {
  // The int 3 with its low byte first, then command and value; the other 14 bytes are zero.
  uint8_t arg[20] = {3, 0, 0, 0, command, value};
  return SimBoardFixture::Request(kFactoryJig, request, arg, sizeof arg);
}

TEST_F(SimBoardTest, MainboardRelayAndBellPass) {
  // The jig reads 0 after pin 4 went to 1, and 1 after it went to 0, so the relay is seen to
  // switch and passes.
  board_.SetInput("jig", "0\n1\n");
  // This key event is what lets the bell test pass.
  board_.Write(kKeypad, Events({{0, 0, 1, 28, 1}}));
  // 5 is no test result, so an item still at 5 was not touched.
  int items[4] = {5, 5, 5, 5};
  hwkit_mainboard_result_t result = {HWKIT_MAINBOARD_TEST_RELAY, items};
  EXPECT_EQ(hwkit_mainboard_test(HWKIT_MAINBOARD_TEST_RELAY, &result), 0);
  EXPECT_EQ(hwkit_mainboard_test(HWKIT_MAINBOARD_TEST_BELL, &result), 0);
  EXPECT_THAT(items, ElementsAre(5, 0, 0, 5));
  // The first six requests belong to the relay test; the bell test adds only the last, command
  // 0x40.
  EXPECT_THAT(board_.Requests(),
              ElementsAre(Gpio(4, 1), Jig(kJigSet, 0x38, 0), Jig(kJigGet, 0x38, 0), Gpio(4, 0),
                          Jig(kJigSet, 0x38, 0), Jig(kJigGet, 0x38, 0), Jig(kJigSet, 0x40, 0)));
  EXPECT_EQ(hwkit_mainboard_test(7, &result), -1);
}

// Every test at once, with a relay that does not switch and a bell that
// never rings: bits 1 and 2.
TEST_F(SimBoardTest, MainboardAllWithFailingRelayAndBell) {
  SerialPeer peer(board_);
  ASSERT_TRUE(peer.ok());
  peer.NonBlocking();
  std::string request;
  std::thread far_end([&] { request = peer.Serve(8, "Receive"); });
  // The jig reads 1 whatever the relay does, so the relay test fails.
  board_.SetInput("jig", "1\n");
  for (int channel = 0; channel < 8; ++channel) {
    std::string lines;
    // In round k only channel (k + 7) % 8 reads 2 and the others 1: round 0 marks channel 7, round
    // 1 channel 0.
    for (int k = 0; k < 8; ++k) lines += channel == (k + 7) % 8 ? "2\n" : "1\n";
    board_.SetInput("adc" + std::to_string(channel), lines);
  }
  int items[4] = {5, 5, 5, 5};
  hwkit_mainboard_result_t result = {HWKIT_MAINBOARD_TEST_ALL, items};
  // The failed tests' bits together: 2 for the relay and 4 for the bell.
  EXPECT_EQ(hwkit_mainboard_test(HWKIT_MAINBOARD_TEST_ALL, &result), 6);
  far_end.join();
  EXPECT_EQ(request, "Transmit");
  EXPECT_THAT(items, ElementsAre(0, -1, -1, 0));
  const std::vector<std::string> requests = board_.Requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), Jig(kJigSet, 0x33, 7)), requests.end());
  EXPECT_NE(std::find(requests.begin(), requests.end(), Jig(kJigSet, 0x35, 1)), requests.end());
}

TEST_F(SimBoardTest, BoardsWithoutTheSettingUseTheRealDrivers) {
  // Board() reads the variable on every call, so unsetting it switches to the real drivers in the
  // middle of a process.
  unsetenv(kSimBoardDirVariable);
  EXPECT_EQ(hwkit_set_bklight(3), -1) << "no /dev/hxmisc here";
  EXPECT_EQ(hwkit_get_adc(0), -1);
  EXPECT_THAT(board_.Requests(), IsEmpty());
}

TEST_F(SimBoardTest, StubsAnswerZero) {
  // Starts at a nonzero value to show that hwkit_i2c_cmd_get leaves its output alone.
  int value = 9;
  EXPECT_EQ(hwkit_set_wifi_power(1) + hwkit_set_bell(1) + hwkit_set_tcbutton_light(1) +
                hwkit_set_tcbutton_power(1) + hwkit_set_alarmlevel(2) +
                hwkit_cp2526_intstate_get() + hwkit_i2c_cmd_set(3, 1, 2) +
                hwkit_i2c_cmd_get(3, 1, &value) + hwkit_get_keyadc() + hwkit_set_watchdog(1) +
                hwkit_upgrade_n79e814("/tmp/mcu.bin"),
            0);
  EXPECT_EQ(value, 9);
  EXPECT_THAT(board_.Requests(), IsEmpty());
}

}  // namespace
}  // namespace hwkit
