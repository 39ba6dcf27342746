// Fuzzes the scan-list parser with text as it comes from the air, then sorts
// and frees the list. Every name must stay terminated within its field and
// the sorted list must hold the same records in display order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bedrock/rl_wlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  rl_wlan_data_t* list = rl_getwlandata(text.c_str());
  size_t parsed = 0;
  for (rl_wlan_data_t* r = list; r != nullptr; r = r->next, ++parsed) {
    if (strnlen(r->ssid, sizeof r->ssid) == sizeof r->ssid || r->ssid[0] == '\0') abort();
  }
  list = wlan_sort_by_level(list);
  size_t sorted = 0;
  for (rl_wlan_data_t* r = list; r != nullptr; r = r->next, ++sorted) {
    rl_wlan_data_t* next = r->next;
    if (next != nullptr &&
        (next->level > r->level || (next->level == r->level && strcmp(next->ssid, r->ssid) < 0))) {
      abort();
    }
  }
  if (sorted != parsed) abort();
  rl_destorywlandata(list);
  return 0;
}
