// envtool: makes, changes and prints board environment images.
//
//   envtool init TEXTFILE -i PARTITION
//       writes the text mirror of the partition's image: one "name value"
//       line per variable
//   envtool set NAME [VALUE] -i IMAGE -o PARTITION
//       writes IMAGE with NAME set to VALUE (removed without a value) to
//       PARTITION, with flags one above IMAGE's
//   envtool mkimage -o FILE [--flags N] [NAME=VALUE ...]
//       writes a fresh image (FILE is created as an erased emulated
//       partition when missing)
//
// Exit status 0 on success, 1 when an image cannot be read or written, 2 for
// a wrong command line or a name or value that cannot be stored.
#ifndef PLATFORM_ENVTOOL_ENVTOOL_CLI_H_
#define PLATFORM_ENVTOOL_ENVTOOL_CLI_H_

#include <string>
#include <vector>

namespace envtool {

// Runs the command in `args` (without the program name); messages go to
// standard error.
int Run(const std::vector<std::string>& args);

}  // namespace envtool

#endif  // PLATFORM_ENVTOOL_ENVTOOL_CLI_H_
