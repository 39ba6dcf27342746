/* ICMP echo series to one IPv4 address, with requests of the largest size so
 * that each one travels as a long burst of fragments. Needs the right to open
 * raw sockets. */
#ifndef BEDROCK_RL_PING_H_
#define BEDROCK_RL_PING_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define RL_PING_TARGET_SIZE 32
#define RL_PING_RESULT_SIZE 128
/* Total ICMP length of each request of a series. */
#define RL_PING_PACKET_LENGTH 65508
/* Requests of a series whose count is below 1. */
#define RL_PING_DEFAULT_COUNT 500

typedef struct rl_ping_record {
  char target[RL_PING_TARGET_SIZE]; /* IPv4 address in dotted form */
  int timeout;                      /* seconds for sending a request and for each wait */
  int best_run;                     /* out: longest run of answered requests */
  int count;                        /* requests to send; below 1 means 500 */
  int allowed_failures;             /* the series passes with at most this many unanswered */
  int abort_failures;               /* stop once more than max(this, allowed) are unanswered */
  char result[RL_PING_RESULT_SIZE]; /* out: description of a failure */
} rl_ping_record_t;

/* Runs the series: 1 when it passed, 0 when it failed or record is NULL. */
RL_EXPORT int ping(rl_ping_record_t* record);

/* One echo request with sequence number seq and total ICMP length length.
 * 0 when the matching reply arrived; -2 when none did (time-out, receive
 * error, foreign packets for more than 10 seconds); -1 when the request could
 * not be sent. */
RL_EXPORT int pingEx(rl_ping_record_t* record, int timeout, int seq, int length);

RL_END_DECLS

#endif /* BEDROCK_RL_PING_H_ */
