/* Process memory, the host name and byte order. */
#ifndef BEDROCK_RL_SYSINFO_H_
#define BEDROCK_RL_SYSINFO_H_

#include <stdint.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* The resident set size of process (or thread) pid in KiB, from the 24th
 * field of /proc/<pid>/stat; 0 when it cannot be read. */
RL_EXPORT unsigned long GetProcessRssMemory(unsigned int pid);

/* Allocator figures of a process, in bytes. */
typedef struct rl_alloc_info {
  unsigned int total;
  unsigned int used;
  unsigned int free;
} rl_alloc_info_t;

/* The allocator keeps no figures here: does nothing and returns value. */
RL_EXPORT rl_alloc_info_t* GetProcessMemory(rl_alloc_info_t* value);

#define RL_HOSTNAME_SIZE 128

/* The host name record: one per process. */
typedef struct rl_hostname {
  char* name; /* RL_HOSTNAME_SIZE bytes, always terminated */
  int length;
} rl_hostname_t;

/* Fills the record with the current host name (empty when it cannot be read)
 * and returns it. */
RL_EXPORT rl_hostname_t* rl_gethostname(void);

RL_EXPORT uint16_t rl_ntohs(uint16_t value);
RL_EXPORT uint16_t rl_htons(uint16_t value);
RL_EXPORT uint32_t rl_ntohl(uint32_t value);
RL_EXPORT uint32_t rl_htonl(uint32_t value);

RL_END_DECLS

#endif /* BEDROCK_RL_SYSINFO_H_ */
