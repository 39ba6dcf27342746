/* Wi-Fi scan results: a list of networks parsed from key=value text, sorted
 * for display, and signal bars. */
#ifndef BEDROCK_RL_WLAN_H_
#define BEDROCK_RL_WLAN_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define RL_WLAN_SSID_SIZE 64

/* One network of a scan; heap record, the list is linked through next. */
typedef struct rl_wlan_data {
  int level;                    /* signal level in dBm */
  int speed;                    /* link speed as reported */
  int network_id;               /* the supplicant's network id; -1 when not reported */
  int encrymode;                /* encryption mode number as reported */
  char ssid[RL_WLAN_SSID_SIZE]; /* network name, escapes decoded, terminated */
  struct rl_wlan_data* next;
} rl_wlan_data_t;

/* Parses scan text: each "SSID..." line with a value starts a network; the
 * "encrymode", "level", "speed" and "networkid" lines after it set its
 * numbers. Returns the first record of a new list, NULL when none was found. */
RL_EXPORT rl_wlan_data_t* rl_getwlandata(const char* text);

/* Re-links list strongest level first, equal levels by SSID in byte order
 * (equal names keep their order); returns the new first record. */
RL_EXPORT rl_wlan_data_t* wlan_sort_by_level(rl_wlan_data_t* list);

/* Frees every record of list. */
RL_EXPORT void rl_destorywlandata(rl_wlan_data_t* list);

/* Number of bars 0..levels-1 for a level in dBm. */
RL_EXPORT int rl_calculate_signal_level(int dbm, int levels);

RL_END_DECLS

#endif /* BEDROCK_RL_WLAN_H_ */
