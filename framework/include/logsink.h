/* Log facility: syslog lines with program name, pid, tid and level, and the
 * optional mirrors (UDP datagrams, raw Ethernet frames). */
#ifndef LOGSINK_H_
#define LOGSINK_H_

#include "rl_export.h"

RL_BEGIN_DECLS

enum {
  RL_LOG_EMERG = 0,
  RL_LOG_ALERT = 1,
  RL_LOG_CRIT = 2,
  RL_LOG_ERR = 3,
  RL_LOG_WARN = 4,
  RL_LOG_NOTICE = 5,
  RL_LOG_INFO = 6,
  RL_LOG_DEBUG = 7,
};

/* Longest log line (without the terminator) and longest mirrored text. */
#define RL_LOG_LINE_MAX 4095
#define RL_LOG_TEXT_MAX 4096
/* Ether type of the log mirror's raw frames. */
#define RL_LOG_MIRROR_ETHER_TYPE 0xF123
/* Largest payload a raw frame carries. */
#define MAC_PROTOCOL_MAX_PAYLOAD 1400

RL_EXPORT int rl_log_init(const char* name, int level);
RL_EXPORT void rl_log_deinit(void);
RL_EXPORT void rl_log_reset_level(int level);

RL_EXPORT void rl_log_debug(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_info(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_notice(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_warn(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_err(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_crit(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_alert(const char* format, ...) RL_PRINTF(1, 2);
RL_EXPORT void rl_log_emerg(const char* format, ...) RL_PRINTF(1, 2);

/* UDP mirror. */
RL_EXPORT int rl_log_remote_init(const char* address, int port);
RL_EXPORT void rl_log_remote_debug(const char* format, ...) RL_PRINTF(1, 2);

/* Raw-Ethernet mirror. */
RL_EXPORT int rl_log_mac_protoco_init(int ether_type, const char* local_mac, const char* ifname,
                                      const char* peer_mac);
RL_EXPORT int rl_log_mac_protoco_init_v2(int ether_type, const char* local_mac,
                                         const char* ifname);
RL_EXPORT void rl_log_mac_protoco_send(const char* format, ...) RL_PRINTF(1, 2);

/* Sets the raw mirror up from /data/debug_file for program `name` (section
 * "LOGSERVER": enable, mac, process). 0 when the mirror was opened, -1 otherwise. */
RL_EXPORT int rl_log_mirror_from_debug_file(const char* name);

/* Raw-Ethernet channel: a table of five operations and its state. */
typedef struct mac_protocol mac_protocol_t;
struct mac_protocol {
  int (*open_broadcast)(mac_protocol_t* self, int ether_type, const char* local_mac,
                        const char* ifname);
  int (*open)(mac_protocol_t* self, int ether_type, const char* local_mac, const char* ifname,
              const char* peer_mac);
  int (*receive)(mac_protocol_t* self, void* buffer, int size);
  int (*receive_echo)(mac_protocol_t* self, int flag, int size);
  int (*send)(mac_protocol_t* self, const void* data, int length);
  void* state;
};

RL_EXPORT mac_protocol_t* mac_protocol_create(void);
RL_EXPORT void mac_protocol_destory(mac_protocol_t* channel);

RL_END_DECLS

#endif /* LOGSINK_H_ */
