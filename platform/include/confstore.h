/* Configuration store: settings addressed by (configuration id, key id),
 * shared by every process, made persistent per group with cfg_save. */
#ifndef CONFSTORE_H_
#define CONFSTORE_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define CFG_ID_PROVIS 16
#define CFG_ID_NETWORK 17
#define CFG_ID_TIME 26
#define CFG_ID_STATUS 29

/* mode: 0 in the daemons, 1 in the web and phone fronts. 0 / -1. */
RL_EXPORT int cfg_init(int mode);
RL_EXPORT int cfg_finit(void);

RL_EXPORT int cfg_get_int(int id, int key, int default_value);
/* Zero-terminated text of at most size - 1 characters, or the default when
 * unset. 0 when the value was found, -1 when the default was used. */
RL_EXPORT int cfg_get_string(int id, int key, char* buffer, int size, const char* default_value);
RL_EXPORT int cfg_set_int(int id, int key, int value);
RL_EXPORT int cfg_set_string(int id, int key, const char* value);
/* Writes the group to persistent storage, atomically. 0 / -1. */
RL_EXPORT int cfg_save(int id);

/* Sets the log mirror up from /data/debug_file for the program `name`. */
RL_EXPORT int cfg_maclog_init(const char* name);

/* Plain INI files. The reader returns 0 when the key was found and -1 when
 * the default was copied; the writer returns 1 on success, -1 on failure. */
RL_EXPORT int cfg_read_ini_file(const char* section, const char* key, char* buffer, int size,
                                const char* default_value, const char* path);
RL_EXPORT int cfg_write_ini_file(const char* section, const char* key, const char* value,
                                 const char* path);

RL_END_DECLS

#endif /* CONFSTORE_H_ */
