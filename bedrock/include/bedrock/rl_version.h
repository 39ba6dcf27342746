/* Version of the base library. */
#ifndef BEDROCK_RL_VERSION_H_
#define BEDROCK_RL_VERSION_H_

#include "rl_export.h"

RL_BEGIN_DECLS

#define BEDROCK_NAME "libbedrock"
#define BEDROCK_VERSION "1.0.0.70"

/* Logs "Init libbedrock, Version 1.0.0.1, Build at <date> <time>" at info
 * level. */
RL_EXPORT void bedrock_show_version(void);

RL_END_DECLS

#endif /* BEDROCK_RL_VERSION_H_ */
