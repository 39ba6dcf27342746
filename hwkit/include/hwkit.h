/* Device control library: environment store, network queries, board I/O,
 * factory and maintenance operations. */
#ifndef HWKIT_H_
#define HWKIT_H_

#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_env.h"
#include "hwkit/hwkit_factory.h"
#include "hwkit/hwkit_net.h"
#include "hwkit/hwkit_version.h"

#endif /* HWKIT_H_ */
