// sandbox: runs programs inside a simulated unit, isolated from the host.
#include <cstdio>
#include <string>

#include "launcher.h"
#include "sandbox_options.h"

// The result of the chosen verb becomes the exit status of the tool. A usage error gives 2 with
// the text on stderr, while requested help, or no arguments, gives 0 with the text on stdout.
int main(int argc, char** argv) {
  sandbox::Options options;
  std::string error;
  if (!sandbox::ParseOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "sandbox: %s\n%s", error.c_str(), sandbox::UsageText());
    return 2;
  }
  switch (options.verb) {
    case sandbox::Verb::kRun:
      return sandbox::RunUnit(options);
    case sandbox::Verb::kExec:
      return sandbox::ExecInUnit(options);
    case sandbox::Verb::kStop:
      return sandbox::StopUnit(options);
    case sandbox::Verb::kHelp:
      break;
  }
  fputs(sandbox::UsageText(), stdout);
  return 0;
}
