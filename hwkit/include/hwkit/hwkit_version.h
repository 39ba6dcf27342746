/* The device library's banner. */
#ifndef HWKIT_HWKIT_VERSION_H_
#define HWKIT_HWKIT_VERSION_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Logs "Init libhwkit, Version 1.0.0.219, Build at ..." at info level; 0. */
RL_EXPORT int hwkit_show_version(void);

RL_END_DECLS

#endif /* HWKIT_HWKIT_VERSION_H_ */
