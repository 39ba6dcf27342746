// Bringing the wired ports up and down through the shell runner.
#include <cstring>
#include <string>

#include "bedrock/rl_system.h"
#include "hwkit/hwkit_net.h"
#include "logsink.h"

extern "C" {

int hwkit_set_lanlink(int on) {
  rl_system_ex(on ? "ifconfig eth0 up" : "ifconfig eth0 down", 0, 0);
  return 0;
}

int hwkit_set_pclink(int on) {
  rl_system_ex(on ? "ifconfig eth1 up" : "ifconfig eth1 down", 0, 0);
  return 0;
}

// Only the two wired ports' fixed names ever reach the command.
int hwkit_set_eth_enable(const char* ifname, int enable) {
  if (ifname == nullptr) {
    rl_log_err("[%s-%d]:eth card is null", __func__, __LINE__);
    return -1;
  }
  if (strcmp(ifname, "eth0") != 0 && strcmp(ifname, "eth1") != 0) {
    rl_log_err("[%s-%d]:set eth(%s)failed, illegal !!", __func__, __LINE__, ifname);
    return -1;
  }
  const std::string command = std::string("ifconfig ") + ifname + (enable ? " up" : " down");
  rl_system_100ms_ex(command.c_str(), 30, 2);
  return 0;
}

int hwkit_set_pc_port_reset_v3s(void) {
  return 0;
}

}  // extern "C"
