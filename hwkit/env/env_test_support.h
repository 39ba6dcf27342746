// Emulated environment partitions for the store's sandbox tests, made by
// envtool as the factory and the simulator make them.
#ifndef HWKIT_ENV_ENV_TEST_SUPPORT_H_
#define HWKIT_ENV_ENV_TEST_SUPPORT_H_

#include <string>
#include <vector>

namespace envtest {

// Runs /app/bin/envtool with `args`; its exit status, -1 when it did not end.
int Envtool(const std::vector<std::string>& args);

// Makes /dev/mtd<6 + index> (and its block view /dev/mtdblockN, the same
// image) holding a valid image with `flags` and `vars` ("name=value").
void MakeCopy(int index, int flags, const std::vector<std::string>& vars);
// Breaks the CRC of copy `index` by flipping one data byte.
void CorruptCopy(int index);
// Lists erase block `block` of copy `index` as bad.
void MarkBad(int index, int block);
// The flags byte of copy `index`, -1 when its image is not valid.
int ValidFlags(int index);

// Removes both copies, the store's temporary files and the files under /data.
void ClearUnit();

}  // namespace envtest

#endif  // HWKIT_ENV_ENV_TEST_SUPPORT_H_
