// Starting a child process for the command runners: a process group of its
// own, default signal handling, an empty signal mask and no inherited
// descriptors beyond the standard three.
#ifndef BEDROCK_RUNNER_CHILD_SPAWN_H_
#define BEDROCK_RUNNER_CHILD_SPAWN_H_

#include <signal.h>
#include <sys/types.h>

namespace bedrock {

// SIGINT and SIGQUIT as the program had them before the runners ignored them.
struct SavedDispositions {
  struct sigaction interrupt;
  struct sigaction quit;
};

struct ChildSetup {
  const char* file;                // the program to execute
  char* const* argv;               // its arguments, ending with a null pointer
  bool search_path;                // look file up in PATH when it holds no '/'
  int stdout_fd;                   // becomes the child's standard output when >= 0
  const SavedDispositions* saved;  // SIGINT/SIGQUIT stay ignored in the child
                                   // when the program ignored them; may be null
};

// Forks and executes the child. A program that cannot be executed ends the
// child with status 127. Returns the child's pid, or -1 with errno set when
// fork fails.
pid_t SpawnChild(const ChildSetup& setup);

}  // namespace bedrock

#endif  // BEDROCK_RUNNER_CHILD_SPAWN_H_
