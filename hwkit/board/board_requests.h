// The board's device nodes and the request numbers their drivers define.
#ifndef HWKIT_BOARD_BOARD_REQUESTS_H_
#define HWKIT_BOARD_BOARD_REQUESTS_H_

namespace hwkit {

inline constexpr char kHxMisc[] = "/dev/hxmisc";
inline constexpr char kMisc0[] = "/dev/misc0";
inline constexpr char kMcu[] = "/dev/n79e814";
inline constexpr char kTouchPanel[] = "/dev/gt911";
inline constexpr char kWatchdog[] = "/dev/watchdog0";
inline constexpr char kRtc[] = "/dev/rtc0";
inline constexpr char kKeypad[] = "/dev/input/event0";
inline constexpr char kSerialLine[] = "/dev/ttyS2";
inline constexpr char kFactoryJig[] = "/dev/main_board_frock";
// The version stands there as decimal text, such as "1179700".
inline constexpr char kMcuVersionFile[] = "/proc/misc_hx0/mcu_ver";
inline constexpr char kHardwareIdFile[] = "/proc/misc_hx0/hwid";
// Takes text commands: "2,0x1a2b" adds a key id, "1,0x7" deletes one, "3" starts learning and "4"
// ends it.
inline constexpr char kRfKeyFile[] = "/proc/rf_key_set";
inline constexpr char kRfFrequencyFile[] = "/proc/rf_freq_set";
// The reading follows a word, as in "Temperature 47".
inline constexpr char kCpuTemperatureFile[] = "/sys/devices/virtual/mstar/msys/TEMP_R";

// /dev/hxmisc
inline constexpr unsigned long kSetBacklightPwm = 0x40046704;  // {period, level}
inline constexpr unsigned long kSetPowerOn = 0x40046703;       // int
// The library sends 0 here for power on, but 1 to kSetLcdBacklightEnable for backlight on.
inline constexpr unsigned long kSetLcdPowerEnable = 0x40046706;
inline constexpr unsigned long kSetLcdBacklightEnable = 0x40046707;
inline constexpr unsigned long kSetLcdReset = 0x40046708;
// The preset -1 remains when no answer is given.
inline constexpr unsigned long kGetPcPort = 0x4004670A;  // int, preset -1
// Pin 4 with value 1 is the byte 4 + 16 = 20.
inline constexpr unsigned long kSetGpio = 0x8B0;         // {int 1, byte pin + 16 * value}
// Channel 3 is asked with 0x813.
inline constexpr unsigned long kReadAdc0 = 0x810;        // + channel 0..8, int
inline constexpr int kAdcChannels = 9;
// /dev/misc0
inline constexpr unsigned long kGetHook = 0x80044D0C;  // int
// /dev/n79e814
inline constexpr unsigned long kGetRelayState = 0x821;
// Neither RS-485 request carries an argument.
inline constexpr unsigned long kRs485Transmit = 0x870;
inline constexpr unsigned long kRs485Receive = 0x871;
// /dev/gt911
inline constexpr unsigned long kTouchAt = 0xC0047401;  // hwkit_ts_point_t
// Ends a click or a whole gesture and carries no argument.
inline constexpr unsigned long kTouchRelease = 0xC0047402;
// /dev/main_board_frock: 20-byte {int 3, command byte, value byte}
inline constexpr unsigned long kJigSet = 0xC0045202;
// To read the relay back, the library first sends kJigSet and then this request, both with the
// command byte 0x38.
inline constexpr unsigned long kJigGet = 0xC0045201;

// Goes out as the first int of kSetBacklightPwm.
inline constexpr int kBacklightPwmPeriod = 55000;

}  // namespace hwkit

#endif  // HWKIT_BOARD_BOARD_REQUESTS_H_
