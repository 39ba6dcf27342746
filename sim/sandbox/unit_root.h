// The unit root directory on the host: persistent /config, /data, /etc and
// flash images, and /tmp and /var made fresh at every start.
#ifndef SIM_SANDBOX_UNIT_ROOT_H_
#define SIM_SANDBOX_UNIT_ROOT_H_

#include <string>

namespace sandbox {

class UnitRoot {
 public:
  explicit UnitRoot(std::string dir) : dir_(std::move(dir)) {}

  const std::string& dir() const { return dir_; }
  std::string Sub(const std::string& name) const { return dir_ + "/" + name; }
  std::string StateDir() const { return Sub(".sandbox"); }
  // Host pid of the unit's init, written once the unit is up.
  std::string InitPidFile() const { return StateDir() + "/init.pid"; }
  // Pid of the launcher that owns the unit.
  std::string LauncherPidFile() const { return StateDir() + "/launcher.pid"; }
  std::string NewRoot() const { return StateDir() + "/newroot"; }

  // Creates the persistent directories (and a copy of the host's /etc on first
  // use) and empties /tmp and /var, as after a reboot.
  void PrepareForBoot() const;

 private:
  std::string dir_;
};

}  // namespace sandbox

#endif  // SIM_SANDBOX_UNIT_ROOT_H_
