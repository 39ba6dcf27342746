// The envtool runs of the environment store. Every name and value reaches
// envtool as an argument of its own; no shell ever sees them.
#ifndef HWKIT_ENV_ENVTOOL_COMMAND_H_
#define HWKIT_ENV_ENVTOOL_COMMAND_H_

#include <string>
#include <vector>

namespace hwkit::env {

inline constexpr char kEnvtoolPath[] = "/app/bin/envtool";

// True for the variables whose values never appear in a log line.
bool IsSecretName(const std::string& name);

class EnvtoolCommand {
 public:
  // envtool init MIRROR -i PARTITION
  static EnvtoolCommand Init(const std::string& mirror, const std::string& partition);
  // envtool set NAME [VALUE] -i INPUT -o OUTPUT (no value when it is empty)
  static EnvtoolCommand Set(const std::string& name, const std::string& value,
                            const std::string& input, const std::string& output);

  // The command as it may be logged: the value of a secret is left out.
  std::string LogText() const;
  // Runs envtool with a limit per attempt in seconds, or in tenths of a
  // second, and retries after a time-out. True when it succeeded.
  bool Run(int seconds, int retries) const;
  bool RunTenths(int tenths, int retries) const;

 private:
  std::vector<const char*> Argv() const;

  std::vector<std::string> args_;
  int hidden_ = -1;  // index of an argument left out of the log text
};

}  // namespace hwkit::env

#endif  // HWKIT_ENV_ENVTOOL_COMMAND_H_
