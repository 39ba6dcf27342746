/*
 * Builds and inspects the two emulated environment partitions on which the store runs in its
 * tests. Images are made by running envtool, then damaged or listed as bad by editing files
 * directly, and read back through the image library, so these checks do not depend on the store.
 * Index 0 stands for mtd6 and 1 for mtd7.
 */
#include "env_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "envimage/env_image.h"
#include "unit_process.h"

namespace envtest {

namespace {

std::string CopyPath(int index) {
  return "/dev/mtd" + std::to_string(6 + index);
}

std::string BlockPath(int index) {
  return "/dev/mtdblock" + std::to_string(6 + index);
}

}  // namespace

int Envtool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/app/bin/envtool"};
  argv.insert(argv.end(), args.begin(), args.end());
  unittest::UnitProcess tool(argv);
  const std::optional<int> status = tool.WaitExit(std::chrono::seconds(10));
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

void MakeCopy(int index, int flags, const std::vector<std::string>& vars) {
  const std::string path = CopyPath(index);
  unlink(path.c_str());
  unlink(BlockPath(index).c_str());
  unlink((path + ".bad").c_str());
  std::vector<std::string> args = {"mkimage", "-o", path, "--flags", std::to_string(flags)};
  args.insert(args.end(), vars.begin(), vars.end());
  ASSERT_EQ(Envtool(args), 0) << path;
  // A hard link makes both paths one file, so the block view shows each in-place write; the
  // unlinks above are needed since link fails on an existing name.
  ASSERT_EQ(link(path.c_str(), BlockPath(index).c_str()), 0);
}

void CorruptCopy(int index) {
  std::fstream image(CopyPath(index), std::ios::in | std::ios::out | std::ios::binary);
  // Byte 100 lies past the 5-byte header, within the data the CRC covers.
  image.seekg(100);
  const char byte = static_cast<char>(image.get() ^ 0x01);
  // Reading moved the shared position to 101.
  image.seekp(100);
  image.put(byte);
  ASSERT_TRUE(image.good());
}

void MarkBad(int index, int block) {
  std::ofstream(CopyPath(index) + ".bad", std::ios::app) << block << "\n";
}

int ValidFlags(int index) {
  const std::string bytes = unittest::ReadWholeFile(CopyPath(index));
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (envimage::CheckImage(data, bytes.size()) != envimage::ImageCheck::kValid) return -1;
  return envimage::ImageFlags(data);
}

void ClearUnit() {
  for (int index = 0; index < 2; ++index) {
    unlink(CopyPath(index).c_str());
    unlink(BlockPath(index).c_str());
    unlink((CopyPath(index) + ".bad").c_str());
  }
  unlink("/tmp/env.conf");
  unlink("/tmp/mtd_env");
  ASSERT_EQ(unittest::RunCommand("rm -rf /data/* /data/.[!.]*").exit_code, 0);
}

}  // namespace envtest
