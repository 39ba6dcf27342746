// The main-board tests run on the factory jig.
#include <unistd.h>

#include <cstring>

#include "board/board_io.h"
#include "factory_jig.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

// These five constants are jig registers and a key code. The tests below use them to set the jig's
// side of a check, while the hwkit calls drive or read the board's side.
constexpr uint8_t kJigRelay = 0x38;
constexpr uint8_t kJigBell = 0x40;
constexpr uint8_t kJigAdcEnable = 0x35;
constexpr uint8_t kJigAdcSelect = 0x33;
constexpr int kEnterKey = 28;

// Sends the request over the serial port and passes when the answer starts with the expected word.
// Bytes after that word do not matter.
bool Rs485Test() {
  const int fd = hwkit_serial_open(115200, 8, 'N', 1);
  if (fd < 0) return false;
  static const char kRequest[] = "Transmit";
  static const char kAnswer[] = "Receive";
  hwkit_serial_write(fd, kRequest, static_cast<int>(strlen(kRequest)));
  char answer[32] = {};
  int total = 0;
  // Seven bytes, the length of "Receive", end the wait. Up to 200 rounds with a 10 ms sleep give
  // the answer about two seconds to arrive, possibly in several pieces.
  for (int poll = 0; poll < 200 && total <= 6; ++poll) {
    // One byte of the buffer stays zero, so answer can be compared and logged as a C string.
    const ssize_t got = read(fd, answer + total, sizeof answer - 1 - static_cast<size_t>(total));
    if (got > 0) total += static_cast<int>(got);
    if (total <= 6) usleep(10 * 1000);
  }
  Board().Close(fd);
  if (total <= 6) {
    rl_log_err("rs485 get Timeout err size %d\n", total);
    return false;
  }
  if (strncmp(answer, kAnswer, strlen(kAnswer)) != 0) {
    rl_log_err("rs485 data err %s\n", answer);
    return false;
  }
  return true;
}

// Sets the relay to 0 and then to 1, reading it back through the jig after a second. Checking both
// states means a reading that never changes fails one round.
bool RelayTest() {
  for (int on = 0; on <= 1; ++on) {
    hwkit_set_relay_out(on);
    sleep(1);
    JigSet(kJigRelay, 0);
    const auto state = JigGet(kJigRelay);
    if (!state || *state != on) {
      // The log shows -1 when the jig gave no reading, which tells that case from a wrong state of
      // 0 or 1.
      rl_log_err("RELAY set:%d err: %d\n", on, state ? *state : -1);
      return false;
    }
  }
  return true;
}

bool BellTest() {
  JigSet(kJigBell, 0);
  const int fd = hwkit_open_keypad_MainBordTest();
  if (fd < 0) return false;
  bool rang = false;
  for (int poll = 0; poll < 1000 && !rang; ++poll) {
    int key[2];
    // key is not initialised, so key[1] may be looked at only after hwkit_read_key has returned 0.
    rang = hwkit_read_key(fd, key) == 0 && key[1] == kEnterKey;
    if (!rang) usleep(1000);
  }
  hwkit_close_keypad(fd);
  if (!rang) rl_log_err("bell get Timeout err\n");
  return rang;
}

// Input k of the jig drives channel k - 1 (channel 7 for k = 0) to 2; every
// other channel reads 1.
bool AdcTest() {
  sleep(1);
  for (int k = 0; k < 8; ++k) {
    JigSet(kJigAdcEnable, 1);
    usleep(50 * 1000);
    JigSet(kJigAdcSelect, static_cast<uint8_t>(k));
    sleep(1);
    // With k = 3 channel 2 has to read 2 and the other seven have to read 1, so a short between
    // channels shows up as well as a dead one.
    const int selected = k == 0 ? 7 : k - 1;
    for (int channel = 0; channel < 8; ++channel) {
      const int value = hwkit_get_adc(channel);
      rl_log_debug("%d ", value);
      if (channel == selected && value != 2) {
        rl_log_err("adc adc[%d]=%d err\n", channel, value);
        return false;
      }
      if (channel != selected && value != 1) {
        rl_log_err("adc %d err\n", channel);
        return false;
      }
    }
  }
  return true;
}

struct MainboardTest {
  const char* name;
  bool (*run)();
};

// Indexed by test number, so the order here has to follow the HWKIT_MAINBOARD_TEST_ values.
const MainboardTest kTests[] = {
    {"rs485", Rs485Test}, {"relay", RelayTest}, {"bell", BellTest}, {"adc", AdcTest}};

}  // namespace
}  // namespace hwkit

using namespace hwkit;

// Returns a bit mask of the failed tests, 0 when none failed, or -1 for an unknown type. If relay
// (index 1) and adc (index 3) fail, the mask is 2 | 8 = 10. The result may be null, and entries of
// tests that were not selected keep their old values.
extern "C" int hwkit_mainboard_test(int type, hwkit_mainboard_result_t* result) {
  if (type < HWKIT_MAINBOARD_TEST_RS485 || type > HWKIT_MAINBOARD_TEST_ALL) {
    rl_log_err("hwkit_mainboard_test: unknown test type %d", type);
    return -1;
  }
  int* items = result != nullptr ? result->items : nullptr;
  int failed = 0;
  for (int test = 0; test < HWKIT_MAINBOARD_TEST_ALL; ++test) {
    if (type != HWKIT_MAINBOARD_TEST_ALL && type != test) continue;
    if (items != nullptr) items[test] = -1;
    const bool passed = kTests[test].run();
    rl_log_info("%s test %s\n", kTests[test].name, passed ? "success" : "err");
    if (passed) {
      if (items != nullptr) items[test] = 0;
    } else {
      failed |= 1 << test;
    }
  }
  return failed;
}
