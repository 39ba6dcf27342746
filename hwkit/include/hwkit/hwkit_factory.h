/* Factory and maintenance operations: versions and vendor, hardware variant,
 * reboots, reset-to-factory markers, formatting, the SD-card and main-board
 * tests, the factory test result, the device key and the built-in key. */
#ifndef HWKIT_HWKIT_FACTORY_H_
#define HWKIT_HWKIT_FACTORY_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* "212.0.M.H.T.0.0.0" fits in this many bytes. */
#define HWKIT_HW_VERSION_SIZE 32
#define HWKIT_VENDOR_SIZE 16
/* Length of the built-in key, without the terminator. */
#define HWKIT_BUILTIN_KEY_LEN 10
/* Largest INI file load_ini_file reads, terminator included. */
#define HWKIT_INI_MAX_FILE_SIZE 163840

/* Main-board tests. */
enum {
  HWKIT_MAINBOARD_TEST_RS485 = 0,
  HWKIT_MAINBOARD_TEST_RELAY = 1,
  HWKIT_MAINBOARD_TEST_BELL = 2,
  HWKIT_MAINBOARD_TEST_ADC = 3,
  HWKIT_MAINBOARD_TEST_ALL = 4,
};

/* The caller's result block: items[t] is set to -1 when test t starts and to
 * 0 when it passes (items may be NULL). */
typedef struct hwkit_mainboard_result {
  int type;
  int* items;
} hwkit_mainboard_result_t;

/* Into HWKIT_HW_VERSION_SIZE bytes; empty when the board cannot tell. */
RL_EXPORT int hwkit_get_hw_version(char* out);
RL_EXPORT int hwkit_get_sw_version(char* out, int size);
/* Into HWKIT_VENDOR_SIZE bytes. */
RL_EXPORT int hwkit_get_vendor(char* out);

/* 1 for a low-configuration board (no relay, RS-485, alarm input, RTC); the
 * board's own hardware version for NULL or "". */
RL_EXPORT int hwkit_is_lowconfigver(const char* hw_version);
RL_EXPORT int hwkit_with_relay(const char* hw_version);
RL_EXPORT int hwkit_with_rs485(const char* hw_version);
RL_EXPORT int hwkit_with_alarm(const char* hw_version);
RL_EXPORT int hwkit_with_rtc(const char* hw_version);

/* Dark screen, then "reboot -f". */
RL_EXPORT int hwkit_reboot(void);
RL_EXPORT int hwkit_reboot_v3s(void);
/* Asks the phone process to restart the unit; 0. */
RL_EXPORT int hwkit_reboot_safe(void);

/* Marker files for the boot scripts. 0 / -1. */
RL_EXPORT int hwkit_app_to_factory(void);
RL_EXPORT int hwkit_app_to_factory_v3s(void);
RL_EXPORT int hwkit_config_to_factory(void);
RL_EXPORT int hwkit_config_to_factory_v3s(void);

/* Type 0 (vfat) only; 0, or -1 when formatting failed. */
RL_EXPORT int hwkit_format_tf_card(int type);
RL_EXPORT int hwkit_format_tf_card_v3s(int type);
/* Erases the configuration partition /dev/mtd4. 0 / -1. */
RL_EXPORT int hwkit_fmt_config(void);
RL_EXPORT int hwkit_backup(void);
RL_EXPORT int hwkit_backup_v3s(void);

/* "TestResult" of /config/Phone/General/Setting.conf. 0 / -1. */
RL_EXPORT int hwkit_get_test_result(char* out, int size);
/* 1 passed, 0 no card, -1 failed. `device` is an absolute path. */
RL_EXPORT int hwkit_sdcard_test(const char* device);
/* Bit mask of the failed tests: bit 0 RS-485, 1 relay, 2 bell, 3 ADC; -1 for
 * an unknown type. */
RL_EXPORT int hwkit_mainboard_test(int type, hwkit_mainboard_result_t* result);

/* The device key ("key", else "Authcode" of the environment). 0 / -1. */
RL_EXPORT int hwkit_get_dev_key(char* out, int size);
RL_EXPORT int hwkit_set_dev_key(const char* key);
/* The factory operations' built-in key: configuration 49, key 900 when set,
 * else the shipped value. 0 / -1. */
RL_EXPORT int hwkit_get_builtin_key(char* out, int size);
/* Its three pieces (3, 3 and 4 characters). */
RL_EXPORT const char* getstring1(void);
RL_EXPORT const char* getstring2(void);
RL_EXPORT const char* getstring3(void);

/* INI reader: load_ini_file reads at most HWKIT_INI_MAX_FILE_SIZE - 1 bytes
 * of the file into buf (which holds HWKIT_INI_MAX_FILE_SIZE bytes), terminates
 * it and stores the count; 1 / 0. read_profile_string copies the value of key
 * in section (blanks and tabs around it removed, at most size - 1 characters)
 * and returns 1, or copies the default (when not NULL) and returns 0. */
RL_EXPORT int load_ini_file(const char* path, char* buf, int* file_size);
RL_EXPORT int read_profile_string(const char* section, const char* key, char* out, int size,
                                  const char* default_value, const char* path);

RL_END_DECLS

#endif /* HWKIT_HWKIT_FACTORY_H_ */
