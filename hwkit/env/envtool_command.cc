/*
 * Builds the envtool command lines for the store as argument lists, gives their log text and runs
 * them with a time limit and retries. For a secret, the position of the value is noted when the
 * list is filled; the log text skips that position while the run passes the complete list.
 */
#include "envtool_command.h"

#include <strings.h>

#include "bedrock/rl_system.h"

namespace hwkit::env {

bool IsSecretName(const std::string& name) {
  return strcasecmp(name.c_str(), "Authcode") == 0 || strcasecmp(name.c_str(), "key") == 0;
}

EnvtoolCommand EnvtoolCommand::Init(const std::string& mirror, const std::string& partition) {
  EnvtoolCommand command;
  command.args_ = {kEnvtoolPath, "init", mirror, "-i", partition};
  return command;
}

EnvtoolCommand EnvtoolCommand::Set(const std::string& name, const std::string& value,
                                   const std::string& input, const std::string& output) {
  EnvtoolCommand command;
  command.args_ = {kEnvtoolPath, "set", name};
  if (!value.empty()) {
    // Taken before the push, the size is the value's index: path, set and name make it 3.
    if (IsSecretName(name)) command.hidden_ = static_cast<int>(command.args_.size());
    command.args_.push_back(value);
  }
  command.args_.insert(command.args_.end(), {"-i", input, "-o", output});
  return command;
}

std::string EnvtoolCommand::LogText() const {
  std::string text;
  for (size_t i = 0; i < args_.size(); ++i) {
    if (static_cast<int>(i) == hidden_) continue;
    if (!text.empty()) text += ' ';
    text += args_[i];
  }
  return text;
}

std::vector<const char*> EnvtoolCommand::Argv() const {
  std::vector<const char*> argv;
  for (const std::string& arg : args_) argv.push_back(arg.c_str());
  // The list must end in a null pointer, and its pointers stay valid only while args_ is
  // unchanged.
  argv.push_back(nullptr);
  return argv;
}

bool EnvtoolCommand::Run(int seconds, int retries) const {
  return rl_system_argv_ex(Argv().data(), seconds, retries) == 0;
}

bool EnvtoolCommand::RunTenths(int tenths, int retries) const {
  return rl_system_argv_100ms_ex(Argv().data(), tenths, retries) == 0;
}

}  // namespace hwkit::env
