// Command line of the unit sandbox tool.
#ifndef SIM_SANDBOX_SANDBOX_OPTIONS_H_
#define SIM_SANDBOX_SANDBOX_OPTIONS_H_

#include <string>
#include <vector>

namespace sandbox {

enum class Verb { kRun, kExec, kStop, kHelp };

struct BindMount {
  std::string path;  // the same path outside and inside
  bool read_only = false;
};

struct Options {
  Verb verb = Verb::kHelp;
  std::string root;  // unit root; empty: a temporary one, removed at the end
  std::string app;   // host directory mounted at /app
  bool app_read_only = false;
  std::vector<BindMount> binds;
  std::vector<std::string> env;      // NAME=VALUE set inside
  std::string veth;                  // host end of a veth pair whose other end is eth0 inside
  std::string veth_netns;            // named network namespace the host end moves into
  std::string veth_address;          // address (CIDR) given to the host end
  bool reboot_loop = false;          // start the unit again after it reboots
  std::vector<std::string> command;  // empty: the unit idles until stopped
};

// Parses argv; on a usage error returns false with a message in error.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

const char* UsageText();

}  // namespace sandbox

#endif  // SIM_SANDBOX_SANDBOX_OPTIONS_H_
