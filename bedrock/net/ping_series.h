// The series of echo requests behind ping, with the single request passed in
// so that the judging of a series can be exercised without a network.
#ifndef BEDROCK_NET_PING_SERIES_H_
#define BEDROCK_NET_PING_SERIES_H_

#include "bedrock/rl_ping.h"

namespace bedrock {

// One request as pingEx makes it: 0 answered, -2 unanswered, -1 not sent
// (errno set).
using PingStep = int (*)(rl_ping_record_t* record, int timeout, int seq, int length);

// Runs the series of record with step; 1 when it passed, else 0.
int RunPingSeries(rl_ping_record_t* record, PingStep step);

}  // namespace bedrock

#endif  // BEDROCK_NET_PING_SERIES_H_
