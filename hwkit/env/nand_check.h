// The bad-block check of an environment partition.
#ifndef HWKIT_ENV_NAND_CHECK_H_
#define HWKIT_ENV_NAND_CHECK_H_

namespace hwkit::env {

// 0 when the partition at `path` answers MEMGETINFO and MEMGETBADBLOCK finds
// no bad block in any of its 0x20000-byte blocks; -1 for a bad block or a
// failing request. Each finding is logged.
int nand_check_bad(const char* path);

}  // namespace hwkit::env

#endif  // HWKIT_ENV_NAND_CHECK_H_
