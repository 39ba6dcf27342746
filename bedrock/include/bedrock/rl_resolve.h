/* Host names resolved through the system resolver (getaddrinfo). */
#ifndef BEDROCK_RL_RESOLVE_H_
#define BEDROCK_RL_RESOLVE_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* One address of a list built by DomainToIpList; the text is the entry's own. */
typedef struct rl_ip_addr_list {
  char* ip;
  struct rl_ip_addr_list* next;
} rl_ip_addr_list_t;

/* The last IPv4 address of host, in dotted form, into out (size bytes); an
 * IPv4 literal is copied. Every lookup of a name blocks for 10 seconds more
 * after the answer. 0, or -1 for NULL arguments or a failed lookup. */
RL_EXPORT int DomainToIp(const char* host, char* out, int size);

/* The first address of host (any family) in numeric form into out (size
 * bytes); an IPv4 literal is copied. 0; -1 for NULL arguments or a failed
 * lookup; the resolver's error code when no answer converts. */
RL_EXPORT int DomainToIpNoDelay(const char* host, char* out, int size);

/* Frees the list in *list (setting it to NULL), then appends every address of
 * host (any family), in answer order, as a new entry. An IPv4 literal gives an
 * empty list. 0 when the last answer converted; -1 for NULL arguments or a
 * failed lookup; else the last conversion's error code. n is not used. */
RL_EXPORT int DomainToIpList(const char* host, rl_ip_addr_list_t** list, int n);

/* Frees every entry and its text. */
RL_EXPORT void ReleaseIpAddrList(rl_ip_addr_list_t* list);

RL_END_DECLS

#endif /* BEDROCK_RL_RESOLVE_H_ */
