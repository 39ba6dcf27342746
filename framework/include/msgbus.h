/* IPC bus: one Unix-domain stream socket per process under /var/ipc/<id>,
 * one length-prefixed message per connection. */
#ifndef MSGBUS_H_
#define MSGBUS_H_

#include <stdint.h>

#include "rl_export.h"

RL_BEGIN_DECLS

#define IPC_HEADER_LEN 20
#define IPC_MAX_DATA_LEN 10240
#define IPC_MAX_MSG_LEN (IPC_HEADER_LEN + IPC_MAX_DATA_LEN)
#define IPC_SOCKET_DIR "/var/ipc/"

/* One message, sent exactly as laid out in memory (host byte order); `len`
 * counts the header and the payload. */
typedef struct IPC_MSG {
  int32_t len;
  int32_t id;
  int32_t from;
  int32_t param1;
  int32_t param2;
  char data[];
} IPC_MSG;

typedef void (*IPC_HANDLER)(IPC_MSG* msg, void* context);

enum {
  IPC_ID_VA = 1,
  IPC_ID_PHONE = 2,
  IPC_ID_WEB = 3,
  IPC_ID_LINKWARDEN = 4,
  IPC_ID_LUMENPIPE = 5,
  IPC_ID_PROCWATCH = 6,
  IPC_ID_CLOUDAGENT = 7,
  IPC_ID_FACTORYD = 11,
  IPC_ID_UPGRADER = 65,
  IPC_ID_PROVIS = 66,
  IPC_ID_WPA = 70,
  IPC_ID_SIP = 80,
  IPC_ID_DEBUG = 101,
  IPC_ID_UPSCREEN = 210,
  IPC_ID_MEMSENTRY = 220,
  IPC_ID_MEMCOLLECT = 221,
  IPC_ID_UI_PROBE = 222,
};

/* A broadcast reaches exactly these ids. */
#define IPC_BROADCAST_FIRST 1
#define IPC_BROADCAST_LAST 11

RL_EXPORT void ipc_init(void);
RL_EXPORT void ipc_show_version(void);
RL_EXPORT int ipc_register(int id);
RL_EXPORT int ipc_run(IPC_HANDLER handler, void* context);
RL_EXPORT int ipc_send(int dest, int id, int param1, int param2, const void* data, int data_len);
RL_EXPORT int ipc_broadcast(int id, int param1, int param2, const void* data, int data_len);
RL_EXPORT int ipc_unregister(void);
RL_EXPORT int set_quitflag(int value);
RL_EXPORT int get_quitflag(void);

RL_END_DECLS

#endif /* MSGBUS_H_ */
