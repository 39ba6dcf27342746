/* Network interface queries answered from the kernel of the running
 * namespace. Address texts are dotted decimal in 16-byte buffers; MAC texts
 * are lower-case "xx:xx:xx:xx:xx:xx" (18 bytes with the terminator). Results:
 * 0 success, -1 failure, unless noted. Nothing is cached. */
#ifndef HWKIT_HWKIT_NET_H_
#define HWKIT_HWKIT_NET_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define HWKIT_IPADDR_SIZE 16
#define HWKIT_NAME_TEXT_SIZE 64

/* Filled by hwkit_get_network_info (192 bytes). */
typedef struct hwkit_network_info {
  char mac[64];
  char ip[16];
  char reserved1[48];
  char mask[16];
  char reserved2[48];
} hwkit_network_info_t;

/* Address (netmask) of the interface; name_len bytes of ifname are used, at
 * most 15. */
RL_EXPORT int hwkit_get_local_ipaddr(char* ipaddr, const char* ifname, int name_len);
RL_EXPORT int hwkit_get_subnetmask(char* mask, const char* ifname, int name_len);

/* Gateway of the interface's default route in the main table ("ppp0": the
 * destination of its route). 0 also when none was found: the buffer is then
 * left as it was. */
RL_EXPORT int hwkit_get_gateway(char* gateway, const char* ifname);

/* First or second "nameserver" of /etc/resolv.conf (/etc/ppp/resolv.conf for
 * "ppp0"). 0 also when there is none: the buffer is then left as it was. */
RL_EXPORT int hwkit_get_dns1(char* dns, const char* ifname);
RL_EXPORT int hwkit_get_dns2(char* dns, const char* ifname);

/* Domain name and host name into 64-byte buffers. */
RL_EXPORT int hwkit_get_domainname(char* name);
RL_EXPORT int hwkit_get_hostname(char* name);

/* MAC of "wlan0". */
RL_EXPORT int hwkit_get_wifi_mac(char* mac);

/* 1 when the interface reports its Ethernet link up, else 0. */
RL_EXPORT int hwkit_get_networklink(const char* ifname);
RL_EXPORT int hwkit_get_lanlink_v3s(void);
RL_EXPORT int hwkit_get_pclink_v3s(void);

/* Bring "eth0" (LAN port) or "eth1" (PC port) up or down; 0. */
RL_EXPORT int hwkit_set_lanlink(int on);
RL_EXPORT int hwkit_set_pclink(int on);

/* Up or down for "eth0" or "eth1" only; -1 for any other name. */
RL_EXPORT int hwkit_set_eth_enable(const char* ifname, int enable);
RL_EXPORT int hwkit_set_pc_port_reset_v3s(void);

/* 1 when "wlan0" exists, else 0. */
RL_EXPORT int hwkit_is_with_wifi(void);

/* MAC, address and netmask of the interface; 0 when all three are valid. */
RL_EXPORT int hwkit_get_network_info(const char* ifname, hwkit_network_info_t* info);

RL_END_DECLS

#endif /* HWKIT_HWKIT_NET_H_ */
