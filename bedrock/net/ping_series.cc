/*
 * Judges a series of echo requests by how many go unanswered. Each unanswered sequence number
 * joins a local list, which becomes the record's result text only if the series fails. A request
 * that cannot be sent ends the series at once with a text of its own.
 */
#include "ping_series.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "logsink.h"

namespace bedrock {

namespace {

constexpr char kFailureSuffix[] = " recv err!!!";
// The list of unanswered requests leaves room for the suffix in the result.
constexpr size_t kFailureListSize = RL_PING_RESULT_SIZE - (sizeof kFailureSuffix - 1);

// Appends "seq," to the list of unanswered requests when it fits whole.
void NoteFailure(char* list, int seq) {
  char item[16];
  int item_length = snprintf(item, sizeof item, "%d,", seq);
  // The strict comparison keeps a byte for the terminator, so a full list plus the 12-character
  // suffix still fits the result.
  if (strlen(list) + static_cast<size_t>(item_length) < kFailureListSize) strcat(list, item);
}

}  // namespace

int RunPingSeries(rl_ping_record_t* record, PingStep step) {
  if (record == nullptr) return 0;
  record->best_run = 0;
  record->result[0] = '\0';
  const int count = record->count < 1 ? RL_PING_DEFAULT_COUNT : record->count;
  // Taking the larger limit means a series is not cut short while it could still pass.
  const int abort_limit = std::max(record->allowed_failures, record->abort_failures);
  int sent = 0, received = 0, failures = 0, run = 0;
  char failure_list[kFailureListSize] = "";
  bool aborted = false;
  for (int seq = 0; seq < count && !aborted; ++seq) {
    int outcome = step(record, record->timeout, seq, RL_PING_PACKET_LENGTH);
    // Read at once, before formatting or logging can change errno.
    int send_errno = errno;
    if (outcome == -1) {
      snprintf(record->result, sizeof record->result, "index(%d):send failed errno(%d)", seq,
               send_errno);
      rl_log_err("%s", record->result);
      return 0;
    }
    ++sent;
    if (outcome == 0) {
      ++received;
      record->best_run = std::max(record->best_run, ++run);
      continue;
    }
    rl_log_err("seq(%d):send success,but recv err", seq);
    run = 0;
    ++failures;
    NoteFailure(failure_list, seq);
    // With a limit of 5, the sixth failure stops the series.
    aborted = failures > abort_limit;
  }
  if (!aborted && failures <= record->allowed_failures) {
    rl_log_err("send(%d) recv(%d) max_seq_success_count(%d)", sent, received, record->best_run);
    return 1;
  }
  snprintf(record->result, sizeof record->result, "%s%s", failure_list, kFailureSuffix);
  rl_log_err("%s", record->result);
  return 0;
}

}  // namespace bedrock
