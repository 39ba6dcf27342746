/* Shell command runner: synchronous commands with a time limit per attempt
 * and retries, and the first line of a command's output.
 *
 * Every child runs in a process group of its own, with default signal
 * handling, an empty signal mask and no descriptors beyond 0, 1 and 2. An
 * attempt that overruns its limit is killed with its whole process group and
 * reaped; another attempt follows while retries are left. Only a time-out
 * leads to another attempt.
 *
 * Results: the exit status 0..255 of a command that ended normally (127 when
 * the program cannot be found or executed); -1 for a NULL command, a command
 * killed by a signal, a last attempt that ran into its limit, a command that
 * could not be started or waited for, or a failing signal set-up.
 *
 * While any thread waits for a command, SIGINT and SIGQUIT are ignored by the
 * whole process (the program's own dispositions are back once the last
 * running command has ended), and SIGCHLD is blocked in the waiting thread.
 * Any thread may run commands; each caller gets its own child's status.
 *
 * Text that comes from outside the program must not be pasted into a shell
 * command unless rl_check_arg_illegal (rl_cmd_check.h) accepts it; the argv
 * forms below take such text as a separate argument, with no shell at all. */
#ifndef BEDROCK_RL_SYSTEM_H_
#define BEDROCK_RL_SYSTEM_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Runs "/bin/sh" "-c" cmd. timeout: limit of one attempt in seconds, 0 or
 * negative for none. retries: further attempts after a time-out (negative
 * counts as 0). A command ending in "&" returns once the shell has started it
 * in the background; what it started keeps running. Logs only the warning
 * "rl_system_ex:<cmd> retry <n> times..." of each time-out (n is -1 for the
 * first attempt). */
RL_EXPORT int rl_system_ex(const char* cmd, int timeout, int retries);

/* As rl_system_ex with the limit in tenths of a second; also logs each
 * failure as an error. */
RL_EXPORT int rl_system_100ms_ex(const char* cmd, int timeout, int retries);

/* As rl_system_ex and rl_system_100ms_ex, but runs argv[0] (looked up in PATH
 * when it holds no '/') with the arguments argv[1], ... up to a NULL entry,
 * each passed as it is: no shell sees them. -1 for a NULL argv or argv[0]. */
RL_EXPORT int rl_system_argv_ex(const char* const argv[], int timeout, int retries);
RL_EXPORT int rl_system_argv_100ms_ex(const char* const argv[], int timeout, int retries);

/* Runs "/bin/sh" "-c" cmd with its standard output on a pipe and reads at
 * most size-1 bytes of it into buf, cut at the first byte outside 32..126
 * (so only the first line stays, without its newline). Waits for the command
 * to end; its exit status is not reported. 0 when the command could be
 * started (buf then holds a terminated text), -1 for a NULL argument,
 * size < 1 or when it could not be started. */
RL_EXPORT int rl_popen(const char* cmd, char* buf, int size);

/* As rl_popen for the argument vector of rl_system_argv_ex. */
RL_EXPORT int rl_popen_argv(const char* const argv[], char* buf, int size);

RL_END_DECLS

#endif /* BEDROCK_RL_SYSTEM_H_ */
