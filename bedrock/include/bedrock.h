/* The base library: every public header of libbedrock. */
#ifndef BEDROCK_H_
#define BEDROCK_H_

#include "bedrock/rl_chars.h"
#include "bedrock/rl_charset.h"
#include "bedrock/rl_cmd_check.h"
#include "bedrock/rl_cqueue.h"
#include "bedrock/rl_file.h"
#include "bedrock/rl_ipv4.h"
#include "bedrock/rl_keyed_sem.h"
#include "bedrock/rl_memory.h"
#include "bedrock/rl_ping.h"
#include "bedrock/rl_resolve.h"
#include "bedrock/rl_select_event.h"
#include "bedrock/rl_shm.h"
#include "bedrock/rl_str_check.h"
#include "bedrock/rl_stream_buffer.h"
#include "bedrock/rl_string.h"
#include "bedrock/rl_sync.h"
#include "bedrock/rl_sysinfo.h"
#include "bedrock/rl_system.h"
#include "bedrock/rl_thread.h"
#include "bedrock/rl_time.h"
#include "bedrock/rl_timer.h"
#include "bedrock/rl_url.h"
#include "bedrock/rl_version.h"
#include "bedrock/rl_wav.h"
#include "bedrock/rl_wlan.h"

#endif /* BEDROCK_H_ */
