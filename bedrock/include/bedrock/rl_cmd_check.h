/* Checks of text before it becomes part of a shell command. */
#ifndef BEDROCK_RL_CMD_CHECK_H_
#define BEDROCK_RL_CMD_CHECK_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* 1 when cmd contains any of ; & | ' ( ) { } ` (logging the command as an
 * error), else 0; NULL gives 0. A check of a whole command line the program
 * wrote itself: it lets through redirections, '$' and double quotes, so it
 * does not make outside text safe. */
RL_EXPORT int rl_check_cmd_illegal(const char* cmd);

/* The check for text that comes from outside the program (settings, DHCP
 * options, URLs, file names, SSIDs, frames) and is to be pasted into a shell
 * command as one word. 1 when the text could change the command: NULL, empty,
 * or holding a control character (0x01..0x1F, 0x7F: newline and tab among
 * them), a blank, a quote of either kind, a backslash, or any of
 * ; & | < > ( ) { } [ ] $ ` * ? ~ # !
 * Such a refusal is logged as an error (without the text). 0 when the text is
 * safe as one word. Text that needs any of these characters goes to a command
 * as a separate argument through rl_system_argv_ex (rl_system.h). */
RL_EXPORT int rl_check_arg_illegal(const char* text);

RL_END_DECLS

#endif /* BEDROCK_RL_CMD_CHECK_H_ */
