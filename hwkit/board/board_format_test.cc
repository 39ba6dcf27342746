// The board's tables, records and frames, without a board.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "backlight_table.h"
#include "key_event.h"
#include "rs485_frame.h"
#include "rtc_record.h"
#include "serial_termios.h"
#include "touch_path.h"

namespace hwkit {
namespace {

// The expected values repeat the table, so a changed entry must be changed here too.
TEST(BacklightTable, MapsLevelsAndClampsBothEnds) {
  const int expected[] = {0, 15, 20, 26, 37, 47, 56, 65, 73, 85, 95};
  for (int level = 0; level <= 10; ++level) EXPECT_EQ(BacklightPwm(level), expected[level]);
  EXPECT_EQ(BacklightPwm(-3), 0);
  EXPECT_EQ(BacklightPwm(11), 95);
  EXPECT_EQ(BacklightPwm(1 << 30), 95);
}

// tm_year counts from 1900 and tm_mon from 0: 124 gives century 20 and year 24, and month 11 gives
// 12. A tm_year of 200 is expected as century 19, year 0.
TEST(RtcRecord, KernelYearsGiveCenturyAndYear) {
  struct Case {
    int kernel_year;
    int century;
    int year;
  };
  for (const Case c : {Case{124, 20, 24}, Case{100, 20, 0}, Case{199, 20, 99}, Case{99, 19, 99},
                       Case{70, 19, 70}, Case{200, 19, 0}}) {
    rtc_time kernel{};
    kernel.tm_year = c.kernel_year;
    kernel.tm_mon = 11;
    kernel.tm_mday = 31;
    const hwkit_rtc_time_t record = RecordOf(kernel);
    EXPECT_EQ(record.century, c.century) << c.kernel_year;
    EXPECT_EQ(record.year, c.year) << c.kernel_year;
    EXPECT_EQ(record.month, 12);
    EXPECT_EQ(record.day, 31);
  }
}

TEST(RtcRecord, RecordToKernelAndBack) {
  // The fields run second, minute, hour, day, weekday, month, year, century: 12:34:56 on 29
  // February 2024, a Thursday.
  const hwkit_rtc_time_t record = {56, 34, 12, 29, 4, 2, 24, 20};
  const rtc_time kernel = KernelTimeOf(record);
  EXPECT_EQ(kernel.tm_year, 124);
  EXPECT_EQ(kernel.tm_mon, 1);
  EXPECT_EQ(kernel.tm_mday, 29);
  EXPECT_EQ(kernel.tm_hour, 12);
  EXPECT_EQ(kernel.tm_min, 34);
  EXPECT_EQ(kernel.tm_sec, 56);
  const hwkit_rtc_time_t back = RecordOf(kernel);
  // Comparing all bytes also covers the weekday, which has no check of its own above.
  EXPECT_EQ(memcmp(&back, &record, sizeof record), 0);
  EXPECT_EQ(KernelTimeOf({0, 0, 0, 1, 0, 1, 99, 19}).tm_year, 99);
}

TEST(KeyEvent, DecodesKeySwitchAndOtherTypes) {
  int result[2] = {0, 0};
  EXPECT_TRUE(DecodeKeyEvent({0, 0, 1, 28, 1}, result));
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(result[1], 28);
  EXPECT_TRUE(DecodeKeyEvent({0, 0, 28, 5, 0}, result));
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(result[1], 5);
  // The code goes above the low 16 bits of the value: 0x12 and 0x7ABCD, cut to 0xABCD, give
  // 0x12ABCD.
  EXPECT_TRUE(DecodeKeyEvent({0, 0, 21, 0x12, 0x7ABCD}, result));
  EXPECT_EQ(result[0], 3);
  EXPECT_EQ(result[1], 0x12ABCD);
  EXPECT_FALSE(DecodeKeyEvent({0, 0, 0, 0, 0}, result));
  EXPECT_FALSE(DecodeKeyEvent({0, 0, 3, 1, 1}, result));
}

TEST(Rs485Frame, WriteSingleCoilFramesWithModbusCrc) {
  // A Modbus write of one coil: address 1, function 5, the coil number, FF00 for on or 0000 for
  // off, then the CRC with its low byte first. Even indexes switch coil index / 2 on and odd ones
  // off, so index 5 is coil 2 off.
  EXPECT_EQ(Rs485CommandFrame(0), (Rs485Frame{0x01, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x8C, 0x3A}));
  EXPECT_EQ(Rs485CommandFrame(1), (Rs485Frame{0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCA}));
  for (int index = 0; index < kRs485Frames; ++index) {
    const Rs485Frame frame = Rs485CommandFrame(index);
    EXPECT_EQ(frame[3], index / 2);
    EXPECT_EQ(frame[4], index % 2 == 0 ? 0xFF : 0x00);
    const uint16_t crc = ModbusCrc(frame.data(), 6);
    EXPECT_EQ(frame[6], crc & 0xFF);
    EXPECT_EQ(frame[7], crc >> 8);
    EXPECT_EQ(ModbusCrc(frame.data(), 8), 0) << "a frame with its CRC checks to zero";
  }
}

TEST(SerialTermios, RatesFramingAndRawMode) {
  struct Case {
    int baud;
    speed_t speed;
    int bits;
    tcflag_t size;
    int parity;
    tcflag_t parity_flags;
    int stop;
    tcflag_t stop_flag;
  };
  // Settings outside the known ones fall back: 19200 gives 9600, 6 bits give 8, 3 stop bits give
  // one and parity 'x' gives none.
  for (const Case c : {Case{19200, B9600, 8, CS8, 'N', 0, 1, 0},
                       Case{115200, B115200, 7, CS7, 'E', PARENB, 2, CSTOPB},
                       Case{2400, B2400, 6, CS8, 'O', PARENB | PARODD, 3, 0},
                       Case{460800, B460800, 8, CS8, 'x', 0, 2, CSTOPB}}) {
    termios tio;
    // With every bit set beforehand, the zero checks below show that ConfigureSerial clears those
    // flags itself; c_cflag starts at 0 so that its flags must come from the call.
    memset(&tio, 0xFF, sizeof tio);
    tio.c_cflag = 0;
    ConfigureSerial(&tio, c.baud, c.bits, c.parity, c.stop);
    EXPECT_EQ(cfgetispeed(&tio), c.speed) << c.baud;
    EXPECT_EQ(cfgetospeed(&tio), c.speed) << c.baud;
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size) << c.bits;
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), c.parity_flags) << c.parity;
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.stop_flag) << c.stop;
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    // VMIN and VTIME of 0 make read return at once, even with no bytes waiting.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
  }
}

// The call keeps the commas of a braced list inside parentheses, where they cannot split the
// arguments of EXPECT_EQ.
std::vector<TouchSpot> Spots(std::initializer_list<TouchSpot> spots) {
  return spots;
}

TEST(TouchPath, SlidesMoveByTheStep) {
  const hwkit_ts_point_t point = {100, 200, 30};
  // The third field of the point is the step: two spots in direction (0, -1) go from y 200 to 170.
  EXPECT_EQ(SlidePoints(point, 2, 0, -1), Spots({{100, 200}, {100, 170}}));
  EXPECT_EQ(SlidePoints(point, 5, 0, 1),
            Spots({{100, 200}, {100, 230}, {100, 260}, {100, 290}, {100, 320}}));
  EXPECT_EQ(SlidePoints(point, 2, 1, 0), Spots({{100, 200}, {130, 200}}));
}

TEST(TouchPath, LinesEndAtTheEndPoint) {
  // A third step of 4 would pass the end at 12, so the last spot is the end point itself.
  EXPECT_EQ(LinePoints({0, 10, 4}, {10, 10, 0}), Spots({{0, 10}, {4, 10}, {8, 10}, {10, 10}}));
  EXPECT_EQ(LinePoints({5, 9, 3}, {5, 0, 0}), Spots({{5, 9}, {5, 6}, {5, 3}, {5, 0}}));
  // The step counts along x here and y follows in proportion: 5 of 10 across is 10 of 20 down.
  EXPECT_EQ(LinePoints({0, 0, 5}, {10, 20, 0}), Spots({{0, 0}, {5, 10}, {10, 20}}));
  EXPECT_EQ(LinePoints({3, 3, 1}, {3, 3, 0}), Spots({{3, 3}}));
  // A step of 0 would never reach the end; it counts as 1.
  EXPECT_EQ(LinePoints({0, 0, 0}, {2, 0, 0}), Spots({{0, 0}, {1, 0}, {2, 0}}));
}

}  // namespace
}  // namespace hwkit
