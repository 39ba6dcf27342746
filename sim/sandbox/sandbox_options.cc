/*
 * Turns the command line into an Options value, or into an error message. ParseOptions reads the
 * verb first, then walks the options until "--" or the first word that is not an option, and takes
 * the rest as the command to run in the unit. Rules that depend on the verb are checked last, when
 * root and command are known. Options are accepted for each verb alike, and a failed parse may
 * leave the result partly filled.
 */
#include "sandbox_options.h"

#include <cstring>

namespace sandbox {

namespace {

// Splits a trailing ":ro" off a path: "/srv/app:ro" gives "/srv/app" and true, "/srv/app" gives
// itself and false. Relative and empty paths are refused, and path is then left untouched.
bool SplitReadOnly(std::string value, std::string* path, bool* read_only) {
  *read_only = false;
  const std::string suffix = ":ro";
  // The strict comparison leaves a bare ":ro" whole; it then fails the check for a leading slash.
  if (value.size() > suffix.size() &&
      value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0) {
    value.resize(value.size() - suffix.size());
    *read_only = true;
  }
  if (value.empty() || value[0] != '/') return false;
  *path = value;
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage:\n"
         "  sandbox run [--root DIR] [--app DIR[:ro]] [--bind PATH[:ro]]... [--env NAME=VALUE]...\n"
         "              [--veth HOSTIF [--veth-netns NAME] [--veth-address CIDR]] [--reboot-loop] [-- COMMAND [ARG...]]\n"
         "  sandbox exec --root DIR [--env NAME=VALUE]... -- COMMAND [ARG...]\n"
         "  sandbox stop --root DIR\n"
         "\n"
         "run    starts a unit: own user, mount, PID, IPC, UTS and network namespaces;\n"
         "       /config, /data, /tmp, /var, /etc from the unit root (/tmp and /var fresh at\n"
         "       every start), /app from --app, /dev with syslogd on /dev/log writing\n"
         "       /var/log/messages and the flash images of DIR/flash, busybox first on PATH.\n"
         "       --veth makes eth0 inside one end of a veth pair (needs root); its other\n"
         "       end HOSTIF stays on the host or moves into the namespace --veth-netns,\n"
         "       with the address --veth-address; both are made again at every boot.\n"
         "       Without a command the unit idles until stopped. The exit status is the\n"
         "       command's; 99 when the unit rebooted, 98 when it halted.\n"
         "exec   runs a command inside a running unit.\n"
         "stop   ends a running unit and everything in it.\n";
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  // Called without a verb, the tool shows its help and does not treat this as an error.
  if (argc < 2) {
    options->verb = Verb::kHelp;
    return true;
  }
  std::string verb = argv[1];
  if (verb == "run") {
    options->verb = Verb::kRun;
  } else if (verb == "exec") {
    options->verb = Verb::kExec;
  } else if (verb == "stop") {
    options->verb = Verb::kStop;
  } else if (verb == "help" || verb == "--help" || verb == "-h") {
    options->verb = Verb::kHelp;
    return true;
  } else {
    *error = "unknown verb: " + verb;
    return false;
  }
  int i = 2;
  // Takes the next argument as the value and moves i onto it, so that the loop's own increment
  // steps past it. The value is taken as it stands, even when it begins with a dash.
  auto value_of = [&](const char* name, std::string* out) {
    if (i + 1 >= argc) {
      *error = std::string(name) + " needs a value";
      return false;
    }
    *out = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    if (arg == "--") {
      // Leaves i on the first command word. For "run --root /u -- sh", the value moves i from 2 to
      // 3, "--" is met at 4, and the command starts at 5.
      ++i;
      break;
    } else if (arg == "--root") {
      if (!value_of("--root", &options->root)) return false;
      if (options->root.empty()) {
        *error = "--root needs a directory";
        return false;
      }
    } else if (arg == "--app") {
      if (!value_of("--app", &value)) return false;
      if (!SplitReadOnly(value, &options->app, &options->app_read_only)) {
        *error = "--app needs an absolute directory";
        return false;
      }
    } else if (arg == "--bind") {
      if (!value_of("--bind", &value)) return false;
      BindMount bind;
      if (!SplitReadOnly(value, &bind.path, &bind.read_only)) {
        *error = "--bind needs an absolute path";
        return false;
      }
      options->binds.push_back(bind);
    } else if (arg == "--env") {
      if (!value_of("--env", &value)) return false;
      // The search for '=' runs first, so an empty value is rejected before its first character is
      // looked at. "NAME=" passes and sets an empty value.
      if (value.find('=') == std::string::npos || value[0] == '=') {
        *error = "--env needs NAME=VALUE";
        return false;
      }
      options->env.push_back(value);
    } else if (arg == "--veth") {
      if (!value_of("--veth", &options->veth)) return false;
    } else if (arg == "--veth-netns") {
      if (!value_of("--veth-netns", &options->veth_netns)) return false;
    } else if (arg == "--veth-address") {
      if (!value_of("--veth-address", &options->veth_address)) return false;
    } else if (arg == "--reboot-loop") {
      options->reboot_loop = true;
    } else if (!arg.empty() && arg[0] == '-') {
      *error = "unknown option: " + arg;
      return false;
    } else {
      // A plain word starts the command even without "--". From here on nothing is parsed, so
      // options of the command itself reach it unchanged.
      break;
    }
  }
  for (; i < argc; ++i) options->command.push_back(argv[i]);
  // Only run can do without a root, as it makes a temporary one; exec and stop need the directory
  // to find the pid files of a running unit.
  if (options->verb != Verb::kRun && options->root.empty()) {
    *error = verb + " needs --root";
    return false;
  }
  if (options->verb == Verb::kExec && options->command.empty()) {
    *error = "exec needs a command";
    return false;
  }
  return true;
}

}  // namespace sandbox
