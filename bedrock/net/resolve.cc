// Host names to addresses through the system resolver.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "bedrock/rl_resolve.h"
#include "bedrock/rl_string.h"
#include "ipv4_octets.h"
#include "logsink.h"

namespace {

// Pause after every name lookup of DomainToIp.
constexpr unsigned int kLookupPauseSeconds = 10;

// Answers of getaddrinfo, freed when the object goes.
class Answers {
 public:
  Answers() = default;
  ~Answers() {
    // The check matters because the list stays null when no lookup was made or none succeeded.
    if (list_ != nullptr) freeaddrinfo(list_);
  }
  // A copy would free the same list twice.
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;

  // getaddrinfo for any family, stream sockets, with the canonical name.
  int LookUpAnyFamily(const char* host) {
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may return an address once per type, which would put
    // duplicates into the list of DomainToIpList.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    // Call one lookup per object: a second would overwrite list_ and leak the first list.
    return getaddrinfo(host, nullptr, &hints, &list_);
  }
  int LookUpIpv4(const char* host) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    return getaddrinfo(host, nullptr, &hints, &list_);
  }
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

// getnameinfo of one answer in numeric form into text (NI_MAXHOST bytes); 0
// or the resolver's error code, which is logged.
int NumericHost(const addrinfo* answer, char* text) {
  // The numeric flag turns the address into text without a reverse name lookup.
  int status = getnameinfo(answer->ai_addr, answer->ai_addrlen, text, NI_MAXHOST, nullptr, 0,
                           NI_NUMERICHOST);
  if (status != 0) rl_log_err("getnameinfo: %s", gai_strerror(status));
  return status;
}

// Both the entry and its text are heap memory that ReleaseIpAddrList frees. calloc leaves next
// null, so a new entry ends the list; if the text cannot be copied, the entry is freed and null
// returned.
rl_ip_addr_list_t* NewEntry(const char* text) {
  auto* entry = static_cast<rl_ip_addr_list_t*>(calloc(1, sizeof(rl_ip_addr_list_t)));
  if (entry == nullptr) return nullptr;
  entry->ip = strdup(text);
  if (entry->ip == nullptr) {
    free(entry);
    return nullptr;
  }
  return entry;
}

}  // namespace

extern "C" {

// Copies an IPv4 literal straight to out. A name is looked up for IPv4 only, and the last address
// found is the one written. Any lookup, failed or not, blocks the caller for the pause; literals
// and bad arguments return without it.
int DomainToIp(const char* host, char* out, int size) {
  if (host == nullptr || out == nullptr || size < 1) return -1;
  if (bedrock::IsIpv4Literal(host)) {
    rl_strcpy_s(out, size, host);
    return 0;
  }
  rl_log_debug("%s: begin getaddrinfo,hostname=%s", __func__, host);
  Answers answers;
  int status = answers.LookUpIpv4(host);
  rl_log_debug("%s: after getaddrinfo", __func__);
  sleep(kLookupPauseSeconds);
  if (status != 0) {
    rl_log_err("%s: getaddrinfo fail", __func__);
    return -1;
  }
  // Points into the list held by answers, so it is valid only while that object lives.
  const in_addr* last = nullptr;
  for (const addrinfo* answer = answers.first(); answer != nullptr; answer = answer->ai_next) {
    if (answer->ai_family == AF_INET) {
      last = &reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
    }
  }
  char text[INET_ADDRSTRLEN];
  if (last == nullptr || inet_ntop(AF_INET, last, text, sizeof text) == nullptr) {
    rl_log_err("%s: getaddrinfo fail", __func__);
    return -1;
  }
  rl_strcpy_s(out, size, text);
  return 0;
}

// Unlike DomainToIp, this accepts IPv6 answers and does not pause. It takes the first answer that
// converts to text; if none does, it returns the last getnameinfo code, so failures are not
// limited to -1.
int DomainToIpNoDelay(const char* host, char* out, int size) {
  if (host == nullptr || out == nullptr || size < 1) {
    rl_log_err("%s: invalid params", __func__);
    return -1;
  }
  if (bedrock::IsIpv4Literal(host)) {
    // The number is a fixed part of the log text that ResolveTest matches, not the current source
    // line.
    rl_log_err("[%s %d]:hostname(%s)", __func__, 266, host);
    rl_strcpy_s(out, size, host);
    return 0;
  }
  Answers answers;
  int status = answers.LookUpAnyFamily(host);
  if (status != 0) {
    rl_log_err("getaddrinfo: %s", gai_strerror(status));
    return -1;
  }
  int result = -1;
  for (const addrinfo* answer = answers.first(); answer != nullptr; answer = answer->ai_next) {
    char text[NI_MAXHOST];
    result = NumericHost(answer, text);
    if (result == 0) {
      rl_strcpy_s(out, size, text);
      rl_log_debug("[%s]ip: %s\n", __func__, out);
      break;
    }
  }
  return result;
}

// Replaces the caller's list, so *list must be null or come from an earlier call; an uninitialised
// pointer would be freed. A literal gives 0 with an empty list.
int DomainToIpList(const char* host, rl_ip_addr_list_t** list, int /*n*/) {
  if (list != nullptr) {
    // Done before the arguments are checked, so a null host also leaves the list empty.
    ReleaseIpAddrList(*list);
    *list = nullptr;
  }
  if (host == nullptr || list == nullptr) {
    rl_log_err("%s: invalid params", __func__);
    return -1;
  }
  if (bedrock::IsIpv4Literal(host)) {
    rl_log_err("[%s %d]:hostname(%s)", __func__, 325, host);
    return 0;
  }
  Answers answers;
  int status = answers.LookUpAnyFamily(host);
  if (status != 0) {
    rl_log_err("getaddrinfo: %s", gai_strerror(status));
    return -1;
  }
  int result = -1;
  // tail is the address of the pointer to fill next: first the caller's head, then the next field
  // of the newest entry. This keeps the resolver's order without a special case for the first
  // entry.
  rl_ip_addr_list_t** tail = list;
  for (const addrinfo* answer = answers.first(); answer != nullptr; answer = answer->ai_next) {
    char text[NI_MAXHOST];
    result = NumericHost(answer, text);
    if (result != 0) continue;
    rl_ip_addr_list_t* entry = NewEntry(text);
    if (entry == nullptr) {
      result = EAI_MEMORY;
      continue;
    }
    *tail = entry;
    tail = &entry->next;
  }
  return result;
}

void ReleaseIpAddrList(rl_ip_addr_list_t* list) {
  while (list != nullptr) {
    // Read before the entry is freed, since its memory may not be touched afterwards.
    rl_ip_addr_list_t* next = list->next;
    free(list->ip);
    free(list);
    list = next;
  }
}

}  // extern "C"
