#include "unit_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include "sys_util.h"

namespace sandbox {

namespace {

// The unit's own /etc starts as a copy of the host's, with its own resolver
// file, host name and hosts table.
void CreateEtc(const std::string& etc) {
  std::string staging = etc + ".new";
  RemoveContents(staging);
  rmdir(staging.c_str());
  if (!MakeDirs(staging)) Die("cannot create " + staging);
  RunAndWait({"cp", "-a", "/etc/.", staging + "/"}, true);  // unreadable host files are skipped
  unlink((staging + "/resolv.conf").c_str());
  WriteFile(staging + "/resolv.conf", "");
  WriteFile(staging + "/hostname", "unit\n");
  WriteFile(staging + "/hosts", "127.0.0.1\tlocalhost unit\n::1\tlocalhost ip6-localhost\n");
  if (rename(staging.c_str(), etc.c_str()) != 0) Die("cannot create " + etc);
}

}  // namespace

void UnitRoot::PrepareForBoot() const {
  for (const char* name : {"config", "data", "flash", "tmp", "var", ".sandbox"}) {
    if (!MakeDirs(Sub(name))) Die("cannot create " + Sub(name));
  }
  struct stat st;
  if (stat(Sub("etc").c_str(), &st) != 0) CreateEtc(Sub("etc"));
  RemoveContents(Sub("tmp"));
  RemoveContents(Sub("var"));
  chmod(Sub("tmp").c_str(), 01777);
  for (const char* name : {"var/log", "var/run", "var/lock", "var/tmp"}) MakeDirs(Sub(name));
  unlink(InitPidFile().c_str());
}

}  // namespace sandbox
