// Fuzzes the readers of date-time texts and of the uptime text. The first
// byte splits the rest into a time text and a date text, each handed over in
// a buffer of exactly its length without a terminator: nothing may be read
// beyond them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bedrock/rl_time.h"
#include "uptime_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  size_t rest_size = size - 1;
  size_t split = rest_size == 0 ? 0 : data[0] % (rest_size + 1);

  std::vector<char> time_text(rest, rest + split);
  std::vector<char> date_text(rest + split, rest + rest_size);
  if (time_text.empty() || date_text.empty()) return 0;
  rl_datetime_text_t text{time_text.data(), static_cast<int>(time_text.size()), RL_TIME_MODE_24H,
                          date_text.data(), static_cast<int>(date_text.size()), 0};
  rl_tm_t t{};
  if (parse_date_time(&t, &text) == 0) {
    const char* name = rl_get_weekday_by_yearday(&t);
    if (name != nullptr && strlen(name) < 6) abort();
    get_am_pm(RL_TIME_MODE_12H, &t);
    char time_out[12];
    char date_out[12];
    rl_datetime_text_t out{time_out, sizeof time_out, RL_TIME_MODE_24H,
                           date_out, sizeof date_out, data[0] % 10};
    rl_change_date_time_format(&t, "pre", "PM", &out);
  }

  bedrock::UptimeSecondsFromText(std::string_view(rest, rest_size));
  return 0;
}
