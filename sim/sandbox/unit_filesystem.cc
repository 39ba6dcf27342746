/*
 * Builds the root file system of a unit and makes it the root of the calling process.
 * BuildUnitFilesystem assembles a tree on a fresh tmpfs: host programs read-only, directories of
 * the unit root, requested binds, then devices and kernel file systems. PivotInto comes last,
 * because the bind sources are host paths that disappear with the old root. It has to run in the
 * unit's own mount and PID namespaces, and a required mount that fails ends the process through
 * Die.
 */
#include "unit_filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sys_util.h"

namespace sandbox {

namespace {

void Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
           const char* data = nullptr) {
  if (mount(source, target.c_str(), type, flags, data) != 0) {
    Die(std::string("mount ") + (type != nullptr ? type : source) + " on " + target);
  }
}

// Remounting a bind read-only must keep the flags the kernel locked on it.
void RemountReadOnly(const std::string& target) {
  struct statvfs vfs;
  unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
  if (statvfs(target.c_str(), &vfs) == 0) {
    if (vfs.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (vfs.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (vfs.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    if (vfs.f_flag & ST_NOATIME) flags |= MS_NOATIME;
    if (vfs.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
    if (vfs.f_flag & ST_RELATIME) flags |= MS_RELATIME;
  }
  Mount(nullptr, target, nullptr, flags);
}

void BindDirectory(const std::string& source, const std::string& target, bool read_only) {
  if (!MakeDirs(target)) Die("cannot create " + target);
  Mount(source.c_str(), target, nullptr, MS_BIND | MS_REC);
  // The kernel ignores a read-only flag given together with a new bind, so it takes a second mount
  // call.
  if (read_only) RemountReadOnly(target);
}

void BindFile(const std::string& source, const std::string& target, bool read_only = false) {
  struct stat st;
  // A file can be bound only over an existing one, so an empty file is made to serve as the mount
  // point.
  if (stat(target.c_str(), &st) != 0) {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Die("cannot create " + target);
    close(fd);
  }
  Mount(source.c_str(), target, nullptr, MS_BIND);
  if (read_only) RemountReadOnly(target);
}

// The host's programs and libraries, read-only; top-level links are kept as links.
void MountHostSystem(const std::string& newroot) {
  for (const char* name : {"usr", "bin", "sbin", "lib", "lib32", "lib64", "libx32", "opt"}) {
    std::string host = std::string("/") + name;
    struct stat st;
    // Which of these directories exist depends on the host's architecture and distribution; absent
    // ones are skipped.
    if (lstat(host.c_str(), &st) != 0) continue;
    std::string inside = newroot + host;
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      // readlink adds no terminator, so one byte is held back for it. On a host where /bin is a
      // link to usr/bin, the same link in the new tree leads to the bound usr.
      ssize_t n = readlink(host.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      if (symlink(target, inside.c_str()) != 0) Die("cannot link " + inside);
    } else if (S_ISDIR(st.st_mode)) {
      BindDirectory(host, inside, true);
    }
  }
}

void MountDev(const std::string& newroot, const UnitRoot& root) {
  std::string dev = newroot + "/dev";
  MakeDirs(dev);
  Mount("tmpfs", dev, "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755,size=4m");
  // A user namespace does not permit creating device nodes, so the host's nodes are bound one by
  // one.
  for (const char* name : {"null", "zero", "full", "random", "urandom", "tty"}) {
    BindFile(std::string("/dev/") + name, dev + "/" + name);
  }
  MakeDirs(dev + "/pts");
  // Called without the Mount wrapper because a failure is tolerated here; /dev/ptmx is then simply
  // not linked.
  if (mount("devpts", (dev + "/pts").c_str(), "devpts", MS_NOSUID | MS_NOEXEC,
            "newinstance,ptmxmode=0666,mode=0620") == 0) {
    symlink("pts/ptmx", (dev + "/ptmx").c_str());
  }
  MakeDirs(dev + "/shm");
  Mount("tmpfs", dev + "/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
  symlink("/proc/self/fd", (dev + "/fd").c_str());
  symlink("/proc/self/fd/0", (dev + "/stdin").c_str());
  symlink("/proc/self/fd/1", (dev + "/stdout").c_str());
  symlink("/proc/self/fd/2", (dev + "/stderr").c_str());

  // Emulated flash: every image in the unit root's flash directory appears as
  // /dev/<name>; an mtdN image also as /dev/mtdblockN; each with its ".bad" list.
  DIR* dir = opendir(root.Sub("flash").c_str());
  if (dir == nullptr) return;
  std::vector<std::string> images;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name[0] == '.' || (name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0)) {
      continue;
    }
    // The names are collected before use because the loop below creates ".bad" files in this same
    // directory, which could disturb a listing in progress.
    images.push_back(name);
  }
  closedir(dir);
  for (const auto& name : images) {
    std::string image = root.Sub("flash/" + name);
    std::string bad = image + ".bad";
    // Creates a missing list empty and leaves an existing one as it is, since O_TRUNC is not
    // given.
    int fd = open(bad.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    std::vector<std::string> names = {name};
    // The second name needs "mtd" followed by digits alone: "mtd6" also appears as "mtdblock6",
    // while "mtd" or "mtd6x" keeps one name.
    if (name.compare(0, 3, "mtd") == 0 && name.size() > 3 &&
        strspn(name.c_str() + 3, "0123456789") == name.size() - 3) {
      names.push_back("mtdblock" + name.substr(3));
    }
    for (const auto& node : names) {
      BindFile(image, dev + "/" + node);
      BindFile(bad, dev + "/" + node + ".bad");
    }
  }
}

std::vector<std::string> BusyboxApplets(const std::string& busybox) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) Die("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    // The copy on descriptor 1 lacks the close-on-exec flag, so it survives exec while both pipe
    // ends close.
    dup2(fds[1], 1);
    execl(busybox.c_str(), "busybox", "--list", static_cast<char*>(nullptr));
    _exit(127);
  }
  // As long as the parent held the write end open, the read loop below would not reach end of
  // file.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  std::vector<std::string> applets;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) applets.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return applets;
}

// Busybox applets first on PATH, and busybox as /bin/sh, as on the board.
void InstallBusybox(const std::string& newroot, const std::string& busybox) {
  std::string bin = newroot + kBusyboxBin;
  if (!MakeDirs(bin)) Die("cannot create " + bin);
  for (const auto& applet : BusyboxApplets(busybox)) {
    if (applet.find('/') != std::string::npos) continue;
    // The target is the host's path of busybox, which resolves inside when it lies in one of the
    // mounted host directories. Busybox picks the applet from the name it is called by.
    symlink(busybox.c_str(), (bin + "/" + applet).c_str());
  }
  char shell[PATH_MAX];
  // Covers the file that /bin/sh finally leads to. If that is /usr/bin/dash, busybox is bound over
  // this path in the new tree, and the host's file stays unchanged.
  if (realpath("/bin/sh", shell) != nullptr) BindFile(busybox, newroot + shell, true);
}

void PivotInto(const std::string& newroot) {
  std::string old = newroot + "/.oldroot";
  MakeDirs(old);
  // The old root has to be put somewhere below the new one, hence the extra directory, removed
  // again once it is empty.
  if (syscall(SYS_pivot_root, newroot.c_str(), old.c_str()) != 0) Die("pivot_root");
  if (chdir("/") != 0) Die("chdir /");
  // A lazy detach is needed because the old tree still has mounts below it and may be in use.
  if (umount2("/.oldroot", MNT_DETACH) != 0) Die("umount old root");
  rmdir("/.oldroot");
}

}  // namespace

void BuildUnitFilesystem(const Options& options, const UnitRoot& root, const std::string& busybox) {
  // Stops mount events from spreading between host and unit. It must precede the other mounts,
  // which could otherwise show up on the host.
  Mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE);
  std::string newroot = root.NewRoot();
  if (!MakeDirs(newroot)) Die("cannot create " + newroot);
  // pivot_root demands that the new root be a mount point. Being a tmpfs, it also takes the
  // directories made below with it when the unit ends.
  Mount("tmpfs", newroot, "tmpfs", 0, "mode=0755");

  MountHostSystem(newroot);
  BindDirectory(root.Sub("etc"), newroot + "/etc", false);
  for (const char* name : {"config", "data", "tmp", "var"}) {
    BindDirectory(root.Sub(name), newroot + "/" + name, false);
  }
  if (!options.app.empty()) {
    BindDirectory(options.app, newroot + "/app", options.app_read_only);
  } else {
    MakeDirs(root.Sub("app"));
    BindDirectory(root.Sub("app"), newroot + "/app", false);
  }
  // Requested binds follow the standard directories, so a bind may cover a path inside one of
  // them, such as a directory below /data.
  for (const auto& bind : options.binds) {
    BindDirectory(bind.path, newroot + bind.path, bind.read_only);
  }
  MountDev(newroot, root);

  MakeDirs(newroot + "/proc");
  // A new proc shows the PID namespace of the process that mounts it, here the unit's.
  Mount("proc", newroot + "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC);
  MakeDirs(newroot + "/sys");
  // Where the kernel refuses a new sysfs, the host's /sys is bound read-only instead.
  if (mount("sysfs", (newroot + "/sys").c_str(), "sysfs",
            MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    BindDirectory("/sys", newroot + "/sys", true);
  }
  MakeDirs(newroot + "/run");
  Mount("tmpfs", newroot + "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755");
  for (const char* name : {"root", "mnt", "home"}) MakeDirs(newroot + "/" + name);
  // Needs the host directories in place, since the shell it covers lies in them.
  InstallBusybox(newroot, busybox);
  PivotInto(newroot);
}

}  // namespace sandbox
