// Small system helpers of the sandbox tool.
#ifndef SIM_SANDBOX_SYS_UTIL_H_
#define SIM_SANDBOX_SYS_UTIL_H_

#include <string>
#include <vector>

namespace sandbox {

// Prints "sandbox: <message>[: <errno text>]" and exits with status 125.
[[noreturn]] void Die(const std::string& message, bool with_errno = true);

// Creates path and its parents (mode 0755 for new directories).
bool MakeDirs(const std::string& path);
bool WriteFile(const std::string& path, const std::string& text);
bool ReadFile(const std::string& path, std::string* text);
// Removes everything below path, keeping path itself (mounts are not crossed).
void RemoveContents(const std::string& path);

// Runs argv (searched on PATH) with the signal mask cleared and waits for it;
// `quiet` sends its error output to /dev/null. Returns its wait status, or -1
// when it could not start.
int RunAndWait(const std::vector<std::string>& argv, bool quiet = false);

// Starts argv in a child whose signal mask is cleared and whose environment is
// `env`; returns the child's pid or -1.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          bool quiet = false);

// Exit status of a shell for a wait status (128 + signal for a killed child).
int ExitCodeOf(int wait_status);

std::string FindOnPath(const std::string& name);

}  // namespace sandbox

#endif  // SIM_SANDBOX_SYS_UTIL_H_
