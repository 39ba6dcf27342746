// The system's host and domain names.
#include <unistd.h>

#include "hwkit/hwkit_net.h"

extern "C" {

int hwkit_get_domainname(char* name) {
  if (name == nullptr) return -1;
  const int result = getdomainname(name, HWKIT_NAME_TEXT_SIZE);
  // A name that fills the buffer may come back unterminated, so the last byte is forced to zero,
  // here even when the call failed.
  name[HWKIT_NAME_TEXT_SIZE - 1] = '\0';
  return result;
}

int hwkit_get_hostname(char* name) {
  if (name == nullptr) return -1;
  if (gethostname(name, HWKIT_NAME_TEXT_SIZE) != 0) return -1;
  name[HWKIT_NAME_TEXT_SIZE - 1] = '\0';
  return 0;
}

}  // extern "C"
