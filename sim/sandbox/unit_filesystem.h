// Builds the unit's file system inside the sandbox's mount namespace and
// makes it the root.
#ifndef SIM_SANDBOX_UNIT_FILESYSTEM_H_
#define SIM_SANDBOX_UNIT_FILESYSTEM_H_

#include <string>

#include "sandbox_options.h"
#include "unit_root.h"

namespace sandbox {

// Directory of the busybox applet links, first on PATH inside.
inline constexpr char kBusyboxBin[] = "/busybox/bin";

// Mounts everything under the new root and pivots into it. Dies on failure.
void BuildUnitFilesystem(const Options& options, const UnitRoot& root, const std::string& busybox);

}  // namespace sandbox

#endif  // SIM_SANDBOX_UNIT_FILESYSTEM_H_
