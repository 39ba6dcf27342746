// Wi-Fi scan results as a list of network records. Everything here comes from
// the air: each value is decoded into a buffer of fixed size and copied into
// its field with a bound.
#include <cstdlib>
#include <cstring>

#include "../net/decimal_text.h"
#include "bedrock/rl_str_check.h"
#include "bedrock/rl_string.h"
#include "bedrock/rl_wlan.h"

namespace {

// Longest decoded value, terminator included.
constexpr int kValueSize = 512;

struct NumberKey {
  const char* prefix;
  int rl_wlan_data_t::*field;
};

constexpr NumberKey kNumberKeys[] = {{"encrymode", &rl_wlan_data_t::encrymode},
                                     {"level", &rl_wlan_data_t::level},
                                     {"speed", &rl_wlan_data_t::speed},
                                     {"networkid", &rl_wlan_data_t::network_id}};

bool StartsWith(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The list being built: its records, where the next goes, and the last one.
struct ListBuilder {
  rl_wlan_data_t* head = nullptr;
  rl_wlan_data_t** tail = &head;
  rl_wlan_data_t* current = nullptr;

  // Appends a record for a new network; false when it cannot be allocated.
  bool Append(const char* ssid) {
    auto* network = static_cast<rl_wlan_data_t*>(calloc(1, sizeof(rl_wlan_data_t)));
    if (network == nullptr) return false;
    network->network_id = -1;
    rl_strcpy_s(network->ssid, sizeof network->ssid, ssid);
    *tail = network;
    tail = &network->next;
    current = network;
    return true;
  }
};

// Takes one trimmed line; false when parsing must stop.
bool TakeLine(char* line, ListBuilder* list) {
  char* equals = strchr(line, '=');
  if (equals == nullptr || equals == line) return true;
  *equals = '\0';
  const char* key = line;
  char value[kValueSize];
  rl_stohex(equals + 1, value, sizeof value);
  if (StartsWith(key, "SSID")) return value[0] == '\0' || list->Append(value);
  if (list->current == nullptr) return true;
  for (const NumberKey& number : kNumberKeys) {
    if (!StartsWith(key, number.prefix)) continue;
    if (rl_str_isdigit(value) == 1) list->current->*number.field = bedrock::DecimalValue(value);
    break;
  }
  return true;
}

// Display order: stronger first, then SSID in byte order.
bool ComesBefore(const rl_wlan_data_t* a, const rl_wlan_data_t* b) {
  if (a->level != b->level) return a->level > b->level;
  return strncmp(a->ssid, b->ssid, sizeof a->ssid) < 0;
}

// Merges two sorted lists; on a tie the record of first goes first.
rl_wlan_data_t* Merge(rl_wlan_data_t* first, rl_wlan_data_t* second) {
  rl_wlan_data_t* merged = nullptr;
  rl_wlan_data_t** tail = &merged;
  while (first != nullptr && second != nullptr) {
    rl_wlan_data_t** taken = ComesBefore(second, first) ? &second : &first;
    *tail = *taken;
    tail = &(*taken)->next;
    *taken = (*taken)->next;
  }
  *tail = first != nullptr ? first : second;
  return merged;
}

// Sorts by splitting after the middle record, sorting both halves and merging
// them stably.
rl_wlan_data_t* SortList(rl_wlan_data_t* list) {
  if (list == nullptr || list->next == nullptr) return list;
  rl_wlan_data_t* middle = list;
  for (rl_wlan_data_t* fast = list->next; fast != nullptr && fast->next != nullptr;
       fast = fast->next->next) {
    middle = middle->next;
  }
  rl_wlan_data_t* second = middle->next;
  middle->next = nullptr;
  return Merge(SortList(list), SortList(second));
}

}  // namespace

extern "C" {

rl_wlan_data_t* rl_getwlandata(const char* text) {
  if (text == nullptr) return nullptr;
  char* lines = strdup(text);
  if (lines == nullptr) return nullptr;
  ListBuilder list;
  for (char* line = lines; line != nullptr;) {
    char* newline = strchr(line, '\n');
    if (newline != nullptr) *newline = '\0';
    if (!TakeLine(rl_strtrim(line), &list)) break;
    line = newline != nullptr ? newline + 1 : nullptr;
  }
  free(lines);
  return list.head;
}

rl_wlan_data_t* wlan_sort_by_level(rl_wlan_data_t* list) {
  return SortList(list);
}

void rl_destorywlandata(rl_wlan_data_t* list) {
  while (list != nullptr) {
    rl_wlan_data_t* next = list->next;
    free(list);
    list = next;
  }
}

int rl_calculate_signal_level(int dbm, int levels) {
  if (levels < 1 || dbm < -99) return 0;
  if (dbm >= -55) return levels - 1;
  return static_cast<int>((dbm + 100) * static_cast<double>(levels - 1) / 45.0);
}

}  // extern "C"
