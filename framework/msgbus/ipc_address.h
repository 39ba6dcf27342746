// Socket address of a process id on the bus: "/var/ipc/<id>".
#ifndef FRAMEWORK_MSGBUS_IPC_ADDRESS_H_
#define FRAMEWORK_MSGBUS_IPC_ADDRESS_H_

#include <sys/un.h>

namespace msgbus {

sockaddr_un IpcAddress(int id);

}  // namespace msgbus

#endif  // FRAMEWORK_MSGBUS_IPC_ADDRESS_H_
