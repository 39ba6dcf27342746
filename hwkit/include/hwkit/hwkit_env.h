/* The board environment: named variables kept in two redundant flash copies
 * (/dev/mtd6, /dev/mtd7) and mirrored in /tmp/env.conf. Every call is
 * exclusive across the system (environment lock 0xB037). 0 is success, -1
 * failure.
 *
 * "CheckFactory" (any letter case) is not stored in flash: it is "1" while
 * /data/CheckFactory exists, "0" otherwise. Writing "Authcode" also writes the
 * same value as "key". Writes of "HWA_0", "HWA_1" and "HWA_ESWITCH" leave
 * trace files under /data. */
#ifndef HWKIT_HWKIT_ENV_H_
#define HWKIT_HWKIT_ENV_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define HWKIT_ENV_NAME_SIZE 30
#define HWKIT_ENV_VALUE_SIZE 100
#define HWKIT_RFKEYID_COUNT 10
#define HWKIT_RFKEYID_SIZE 10

/* One entry of a batch write: both fields zero-terminated. */
typedef struct hwkit_env_entry {
  char name[HWKIT_ENV_NAME_SIZE];
  char value[HWKIT_ENV_VALUE_SIZE];
} hwkit_env_entry_t;

/* The value of variable `name` (trimmed, at most size - 1 characters) into
 * `val`; -1 when the variable does not exist or no copy can be read. */
RL_EXPORT int hwkit_get_value_from_env(const char* name, char* val, int size);

/* Writes one variable; an empty value removes it. */
RL_EXPORT int hwkit_set_value_to_env(const char* name, const char* value);

/* Writes `count` entries in order, then reads each back and compares. -1 when
 * any entry fails; the entries before it stay written. */
RL_EXPORT int hwkit_write_env_info(const hwkit_env_entry_t* entries, int count);

/* "HWA_0" into `mac` (at least 24 bytes): up to 5 tries, 50 ms apart. */
RL_EXPORT int hwkit_get_mac(char* mac, int size);

/* "CheckFactory" ("1" or "0"), cached in the process after the first read. */
RL_EXPORT int hwkit_get_check_factory(char* val, int size);

/* Sets "CheckFactory" to the decimal `value` and drops the cached one. */
RL_EXPORT int hwkit_set_check_factory(int value);

/* Reads <prefix>1 to <prefix>10 into the ten slots of `keyids`, each cut to
 * 9 characters and trimmed; a missing variable leaves its slot empty. -1 for
 * a NULL argument or when no copy can be read. */
RL_EXPORT int hwkit_get_RFKeyid_env(const char* prefix,
                                    char keyids[HWKIT_RFKEYID_COUNT][HWKIT_RFKEYID_SIZE]);

/* As hwkit_set_value_to_env. */
RL_EXPORT int hwkit_set_RFKeyid_env(const char* name, const char* value);

RL_END_DECLS

#endif /* HWKIT_HWKIT_ENV_H_ */
