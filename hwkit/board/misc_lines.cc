// Backlight, LCD lines, power-on line, PC port, relay output and ADC inputs
// of /dev/hxmisc, and the hook input of /dev/misc0.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "backlight_table.h"
#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"

namespace hwkit {
namespace {

// The level last asked for, not the PWM value derived from it; it is 0 until the first set.
std::atomic<int> g_bklight_level{0};

// One integer request on /dev/hxmisc; the integer as the driver left it.
int LineRequest(unsigned long request, int value) {
  // The word starts as the caller's value, so that value comes back unchanged when the device
  // cannot be opened. The result is therefore the line's word and not a status.
  int32_t word = value;
  if (!DeviceRequest(kHxMisc, request, &word, sizeof word).opened) {
    printf("open %s failed.\n", kHxMisc);
  }
  return word;
}

// Passed to the driver as raw memory, so the order and width of the fields must stay as they are.
struct BacklightPwmArg {
  int32_t period;
  int32_t level;
};

int SetLcdBrightness(int pwm) {
  BacklightPwmArg arg{kBacklightPwmPeriod, pwm};
  const DeviceResult result = DeviceRequest(kHxMisc, kSetBacklightPwm, &arg, sizeof arg);
  if (!result.opened) {
    printf("open %s failed.\n", kHxMisc);
    return -1;
  }
  rl_log_debug("%s %d:val=%d,ret=%d", "hwkit_set_lcd_brightness", __LINE__, pwm, result.rc);
  return result.rc;
}

// The GPIO request's argument: a count of 1 and the pin with its value.
struct GpioArg {
  int32_t count;
  uint8_t pin_value;  // pin in the low 4 bits, value in the high 4 bits
  uint8_t padding[3];
};

// Pin 4 with value 1 packs to 0x14, and with value 0 to 0x04. Bits above the low four of either
// argument are dropped.
int SetGpio(int pin, int value) {
  GpioArg arg;
  // Clears the padding too, so no stray stack bytes reach the driver.
  memset(&arg, 0, sizeof arg);
  arg.count = 1;
  arg.pin_value = static_cast<uint8_t>((pin & 0x0F) | ((value & 0x0F) << 4));
  const DeviceResult result = DeviceRequest(kHxMisc, kSetGpio, &arg, sizeof arg);
  if (!result.opened) {
    printf("open %s failed.\n", kHxMisc);
    return -1;
  }
  return result.rc;
}

constexpr int kRelayPin = 4;

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_set_bklight(int level) {
  rl_log_debug("%s %d:g_bklight_level=%d,setLevel=%d", __func__, __LINE__, g_bklight_level.load(),
               level);
  // Stored before the request goes out, so hwkit_get_bklight reports this level even if the driver
  // refuses it.
  g_bklight_level = level;
  return SetLcdBrightness(BacklightPwm(level));
}

int hwkit_set_bklight_v3s(int level) {
  return hwkit_set_bklight(level);
}
int hwkit_get_bklight(void) {
  return g_bklight_level;
}
int hwkit_get_bklight_v3s(void) {
  return g_bklight_level;
}

int hwkit_set_lcd_pwr_en(int value) {
  return LineRequest(kSetLcdPowerEnable, value);
}
int hwkit_set_lcd_bl_en(int value) {
  return LineRequest(kSetLcdBacklightEnable, value);
}
int hwkit_set_lcd_rst(int value) {
  return LineRequest(kSetLcdReset, value);
}
int hwkit_set_lcd_power(int on) {
  // The enable line is active low: on = 1 sends 0 and on = 0 sends 1.
  return hwkit_set_lcd_pwr_en(1 - on);
}
int hwkit_set_bklight_power(int on) {
  return hwkit_set_lcd_bl_en(on);
}

int hwkit_set_pon(int value) {
  // Any value but 0 and 1 is handed back without touching the device, just as a successful request
  // may hand back its word.
  if (value != 0 && value != 1) return value;
  return LineRequest(kSetPowerOn, value);
}

int hwkit_with_pc_port(void) {
  int32_t present = -1;
  const DeviceResult result = DeviceRequest(kHxMisc, kGetPcPort, &present, sizeof present);
  if (!result.opened || result.rc < 0) return -1;
  return present;
}

int hwkit_set_relay_out(int on) {
  // The relay pin is inverted: any nonzero on drives it to 0, and 0 drives it to 1.
  return SetGpio(kRelayPin, on != 0 ? 0 : 1);
}

int hwkit_get_adc(int channel) {
  // The channel is added to the request number below, so one out of range would issue some other
  // request.
  if (channel < 0 || channel >= kAdcChannels) return -1;
  int32_t value = 0;
  const DeviceResult result =
      DeviceRequest(kHxMisc, kReadAdc0 + static_cast<unsigned long>(channel), &value, sizeof value);
  if (!result.opened || result.rc < 0) {
    rl_log_err("IOCTL N79E814_CMD_READ_ADC0 failed.");
    return -1;
  }
  return value;
}

int hwkit_get_hook(void) {
  int32_t hook = 0;
  const DeviceResult result = DeviceRequest(kMisc0, kGetHook, &hook, sizeof hook);
  if (!result.opened || result.rc < 0) {
    rl_log_err("IOCTL MISC_IOCG_HOOK failed.");
    // Failure gives 0 here, not -1, so to the caller it looks the same as a hook reading of 0.
    return 0;
  }
  return hook;
}

}  // extern "C"
