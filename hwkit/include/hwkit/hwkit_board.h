/* Board I/O: backlight and LCD lines, relay, ADC, hook, MCU, watchdog, RTC,
 * keypad, touch panel, serial line and RS-485, RF remote keys, CPU
 * temperature.
 *
 * On a unit without the board's drivers (no /dev/hxmisc) the environment
 * variable HWKIT_SIMBOARD_DIR names the directory of a simulated board, which
 * then takes every request in their place. */
#ifndef HWKIT_HWKIT_BOARD_H_
#define HWKIT_HWKIT_BOARD_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Date and time record of the RTC calls (8 bytes). */
typedef struct hwkit_rtc_time {
  unsigned char second;
  unsigned char minute;
  unsigned char hour;
  unsigned char day;     /* of the month, 1..31 */
  unsigned char weekday; /* 0 = Sunday */
  unsigned char month;   /* 1..12 */
  unsigned char year;    /* within the century, 0..99 */
  unsigned char century; /* 19 or 20 */
} hwkit_rtc_time_t;

/* A point of the touch panel; `step` is the move between two touches of the
 * slide and line gestures. */
typedef struct hwkit_ts_point {
  int x;
  int y;
  int step;
} hwkit_ts_point_t;

/* Called by hwkit_rs485_server with the caller's 264-byte block, its length
 * and the block again. */
typedef int (*hwkit_rs485_callback_t)(void* block, int len, void* context);

#define HWKIT_RS485_BLOCK_SIZE 264

/* Backlight level 0..10 (below 0 is dark, above 10 brightest). */
RL_EXPORT int hwkit_set_bklight(int level);
RL_EXPORT int hwkit_set_bklight_v3s(int level);
/* The last requested level. */
RL_EXPORT int hwkit_get_bklight(void);
RL_EXPORT int hwkit_get_bklight_v3s(void);

/* LCD lines; each returns the integer as the driver left it. */
RL_EXPORT int hwkit_set_lcd_pwr_en(int value);
RL_EXPORT int hwkit_set_lcd_bl_en(int value);
RL_EXPORT int hwkit_set_lcd_rst(int value);
RL_EXPORT int hwkit_set_lcd_power(int on);
RL_EXPORT int hwkit_set_bklight_power(int on);
/* Power-on line, 0 or 1; any other value is returned without a request. */
RL_EXPORT int hwkit_set_pon(int value);
/* Presence of the PC port as the driver answers it; -1 on failure. */
RL_EXPORT int hwkit_with_pc_port(void);

RL_EXPORT int hwkit_set_relay_out(int on);
/* Relay state into *state; 0 / -1. */
RL_EXPORT int hwkit_get_relay_state(int* state);
/* ADC channel 0..8; -1 for another channel or on failure. */
RL_EXPORT int hwkit_get_adc(int channel);
/* Hook state; 0 on failure. */
RL_EXPORT int hwkit_get_hook(void);
/* The MCU's version number; -1 when it cannot be read. */
RL_EXPORT int hwkit_get_mcu_version(void);

/* The MCU device, opened once per process: its descriptor, or -1. */
RL_EXPORT int hwkit_open_n79e814(void);
RL_EXPORT int hwkit_close_n79e814(void);

/* Hardware watchdog. hwkit_open_wtd returns the descriptor or -1; a negative
 * time-out means 60 s. */
RL_EXPORT int hwkit_open_wtd(int timeout);
RL_EXPORT int hwkit_keep_alive_wtd(int fd);
RL_EXPORT int hwkit_enable_wtd(int fd, int on);
RL_EXPORT int hwkit_close_wtd(int fd);

/* RTC: 0; -1 when the RTC cannot be opened, -2 when the request fails. */
RL_EXPORT int hwkit_current_time_update(const hwkit_rtc_time_t* time);
RL_EXPORT int hwkit_current_time_read(hwkit_rtc_time_t* time);

/* Keypad (blocking, or non-blocking for the main-board test): descriptor or
 * -1. hwkit_read_key reads one event: 0 with result[0], result[1] filled for
 * a key or switch event, -1 otherwise. */
RL_EXPORT int hwkit_open_keypad(void);
RL_EXPORT int hwkit_open_keypad_MainBordTest(void);
RL_EXPORT int hwkit_read_key(int fd, int result[2]);
RL_EXPORT int hwkit_close_keypad(int fd);

/* Serial line /dev/ttyS2: descriptor or -1. Write returns the bytes written
 * (-1 on failure), read the bytes read. */
RL_EXPORT int hwkit_serial_open(int baud, int bits, int parity, int stop);
RL_EXPORT int hwkit_serial_write(int fd, const void* data, int len);
RL_EXPORT int hwkit_serial_read(int fd, void* buf, int size, int seconds);
RL_EXPORT int hwkit_i2c_open(const char* path);
/* Sends the RS-485 command frame that the first word of `data` names
 * (0x390101 + index 0..7) and hands a 264-byte copy of `data` (len bytes of
 * it, the rest zero) to the callback; the callback's result, or -1. */
RL_EXPORT int hwkit_rs485_server(const void* data, int len, hwkit_rs485_callback_t callback);

/* RF remote keys and frequency. */
RL_EXPORT int hwkit_rf_keyid_del(int id);
RL_EXPORT int hwkit_rf_keyid_add(int id);
RL_EXPORT int hwkit_rf_learning(void);
RL_EXPORT int hwkit_rf_exit_learn(void);
RL_EXPORT int hwkit_get_rf_freq(int* freq);
RL_EXPORT int hwkit_set_rf_freq(int freq);
RL_EXPORT int hwkit_rf_clear_version(void);

/* CPU temperature in degrees; -1 on failure. */
RL_EXPORT int hwkit_get_cpu_temp(void);

/* Touch injection through the touch panel's driver, opened once per process.
 * The gestures return 0, or -1 when the panel is not open. */
RL_EXPORT int hwkit_ts_open(void);
RL_EXPORT int hwkit_ts_close(void);
RL_EXPORT int hwkit_ts_click(const hwkit_ts_point_t* point);
RL_EXPORT int hwkit_ts_longclick(const hwkit_ts_point_t* point, int ms);
RL_EXPORT int hwkit_ts_slideup(const hwkit_ts_point_t* point);
RL_EXPORT int hwkit_ts_slidedown(const hwkit_ts_point_t* point);
RL_EXPORT int hwkit_ts_slideleft(const hwkit_ts_point_t* point);
RL_EXPORT int hwkit_ts_slideright(const hwkit_ts_point_t* point);
RL_EXPORT int hwkit_ts_drawline(const hwkit_ts_point_t* start, const hwkit_ts_point_t* end);

/* Accepted and answered with 0; this board has nothing behind them. */
RL_EXPORT int hwkit_set_wifi_power(int on);
RL_EXPORT int hwkit_set_bell(int on);
RL_EXPORT int hwkit_set_tcbutton_light(int on);
RL_EXPORT int hwkit_set_tcbutton_power(int on);
RL_EXPORT int hwkit_set_alarmlevel(int level);
RL_EXPORT int hwkit_cp2526_intstate_get(void);
RL_EXPORT int hwkit_i2c_cmd_set(int fd, int cmd, int value);
RL_EXPORT int hwkit_i2c_cmd_get(int fd, int cmd, int* value);
RL_EXPORT int hwkit_get_keyadc(void);
RL_EXPORT int hwkit_set_watchdog(int value);
RL_EXPORT int hwkit_upgrade_n79e814(const char* path);

RL_END_DECLS

#endif /* HWKIT_HWKIT_BOARD_H_ */
