/*
 * Scans the arguments with getopt for -l and returns its number, the last one winning when the
 * option is repeated.
 */
#include "daemon/log_level_option.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdlib>

namespace daemon_frame {

int LogLevelFromCommandLine(int argc, char** argv) {
  int level = -1;
  opterr = 0;
  optind = 1;
  int option;
  while ((option = getopt(argc, argv, "l::")) != -1) {
    if (option != 'l') continue;
    // An optional argument ("l::") reaches optarg only when glued on, so for "-l 7" the 7 has to
    // be read from argv[optind].
    const char* word = optarg != nullptr ? optarg : (optind < argc ? argv[optind] : nullptr);
    level = word != nullptr ? atoi(word) : 0;
  }
  optind = 1;
  return level;
}

}  // namespace daemon_frame
