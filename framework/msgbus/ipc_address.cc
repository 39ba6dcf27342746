/*
 * Builds the AF_UNIX address for a bus id; snprintf cuts an over-long path but still terminates
 * it.
 */
#include "ipc_address.h"

#include <sys/socket.h>

#include <cstdio>

#include "msgbus.h"

namespace msgbus {

sockaddr_un IpcAddress(int id) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "%s%d", IPC_SOCKET_DIR, id);
  return address;
}

}  // namespace msgbus
