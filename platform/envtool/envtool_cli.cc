/*
 * Checks a command line, then reads, changes or builds an environment image. Run picks the command
 * by its first word, and the command returns the exit status. ReadValidImage, CheckVariable,
 * CreateErased and WriteImage return 0 or a status already explained on standard error, so callers
 * just pass a nonzero one on. Arguments and input are checked before anything is written, which
 * keeps a refused command from touching its target.
 */
#include "envtool_cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "envimage/env_image.h"
#include "envimage/partition_image.h"
#include "text_mirror.h"

namespace envtool {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

constexpr char kUsage[] =
    "usage: envtool init TEXTFILE -i PARTITION\n"
    "       envtool set NAME [VALUE] -i IMAGE -o PARTITION\n"
    "       envtool mkimage -o FILE [--flags N] [NAME=VALUE ...]\n";

int Usage() {
  fputs(kUsage, stderr);
  return kRefused;
}

int Complain(const std::string& text, int status) {
  fprintf(stderr, "envtool: %s\n", text.c_str());
  return status;
}

// The valid image of `path` and its variables, or an exit status.
int ReadValidImage(const std::string& path, std::vector<uint8_t>* image, envimage::EnvVars* vars) {
  if (!envimage::ReadPartitionImage(path, image)) {
    return Complain(path + ": cannot read: " + strerror(errno), kFailed);
  }
  // The check comes before parsing, so vars is filled only from an image whose length and CRC are
  // right.
  switch (envimage::CheckImage(image->data(), image->size())) {
    case envimage::ImageCheck::kShort:
      return Complain(path + ": image shorter than 0x40000 bytes", kFailed);
    case envimage::ImageCheck::kBadCrc:
      return Complain(path + ": invalid image (CRC)", kFailed);
    case envimage::ImageCheck::kValid:
      break;
  }
  *vars = envimage::EnvVars::Parse(image->data() + envimage::kHeaderSize, envimage::kDataSize);
  return kOk;
}

// Names are held to stricter rules than values: a value may contain blanks and '=', as in
// "console=ttyS0 quiet".
int CheckVariable(const std::string& name, const std::string& value) {
  if (!envimage::IsValidName(name)) {
    return Complain("refused name (empty, '=', a blank or a control character)", kRefused);
  }
  if (!envimage::IsValidValue(value)) {
    return Complain("refused value of " + name + " (a control character)", kRefused);
  }
  return kOk;
}

int WriteImage(const std::string& path, const envimage::EnvVars& vars, uint8_t flags) {
  const std::optional<std::vector<uint8_t>> image = vars.BuildImage(flags);
  if (!image) return Complain("the variables do not fit the image", kRefused);
  std::string error;
  if (!envimage::WritePartitionImage(path, *image, &error)) return Complain(error, kFailed);
  return kOk;
}

int Init(const std::vector<std::string>& args) {
  if (args.size() != 4 || args[2] != "-i") return Usage();
  std::vector<uint8_t> image;
  envimage::EnvVars vars;
  if (int status = ReadValidImage(args[3], &image, &vars)) return status;
  int skipped = 0;
  const std::string text = MirrorText(vars, &skipped);
  if (skipped > 0)
    fprintf(stderr, "envtool: %d entries that no line can carry left out\n", skipped);
  if (!WriteMirror(args[1], text)) {
    return Complain(args[1] + ": cannot write: " + strerror(errno), kFailed);
  }
  return kOk;
}

int Set(const std::vector<std::string>& args) {
  // set NAME -i IMAGE -o PARTITION, or set NAME VALUE -i IMAGE -o PARTITION:
  // the forms are told apart by their length, so any value is taken as it is.
  const size_t n = args.size();
  // Counting from the end serves both forms: with n = 6 "-i" is args[2] and IMAGE args[3], with n
  // = 7 they are args[3] and args[4].
  if ((n != 6 && n != 7) || args[n - 4] != "-i" || args[n - 2] != "-o") return Usage();
  const std::string& name = args[1];
  const std::string value = n == 7 ? args[2] : std::string();
  if (int status = CheckVariable(name, value)) return status;
  std::vector<uint8_t> image;
  envimage::EnvVars vars;
  if (int status = ReadValidImage(args[n - 3], &image, &vars)) return status;
  // An empty VALUE removes the name just as a left-out one does.
  if (value.empty()) {
    vars.Remove(name);
  } else {
    vars.Set(name, value);
  }
  // The flags come from the image that was read, not from the one being replaced; NextFlags wraps,
  // so 255 gives 0.
  return WriteImage(args[n - 1], vars, envimage::NextFlags(envimage::ImageFlags(image.data())));
}

bool ParseFlags(const std::string& text, uint8_t* flags) {
  // Three digits at most keep atoi within 999, so it cannot overflow; "256" passes here and fails
  // the range test below.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos) {
    return false;
  }
  const int value = atoi(text.c_str());
  if (value > 255) return false;
  *flags = static_cast<uint8_t>(value);
  return true;
}

// A missing file becomes an erased emulated partition of the image's size.
int CreateErased(const std::string& path) {
  // O_EXCL makes creation fail on an existing file, which then keeps its content and counts as
  // success.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return kOk;
    return Complain(path + ": cannot create: " + strerror(errno), kFailed);
  }
  // Erased flash reads as 0xFF throughout.
  const std::vector<uint8_t> erased(envimage::kImageSize, 0xFF);
  const bool written =
      write(fd, erased.data(), erased.size()) == static_cast<ssize_t>(erased.size()) &&
      fsync(fd) == 0;
  // close is tested first so that the descriptor is released even when the write failed.
  if (close(fd) != 0 || !written) return Complain(path + ": cannot create", kFailed);
  return kOk;
}

int MakeImage(const std::vector<std::string>& args) {
  std::string output;
  uint8_t flags = 0;
  envimage::EnvVars vars;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option as the last argument has no value, so it falls to the else branch and, having no
    // '=', ends in the usage text.
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--flags" && i + 1 < args.size()) {
      if (!ParseFlags(args[++i], &flags)) return Complain("--flags takes 0 to 255", kRefused);
    } else {
      // Only the first '=' splits: "bootargs=console=ttyS0 quiet" gives the value "console=ttyS0
      // quiet".
      const size_t equals = args[i].find('=');
      if (equals == std::string::npos) return Usage();
      const std::string name = args[i].substr(0, equals);
      const std::string value = args[i].substr(equals + 1);
      if (int status = CheckVariable(name, value)) return status;
      vars.Set(name, value);
    }
  }
  if (output.empty()) return Usage();
  // Tried before CreateErased, so variables that do not fit leave no new file behind; WriteImage
  // builds the image again.
  if (!vars.BuildImage(flags)) return Complain("the variables do not fit the image", kRefused);
  if (int status = CreateErased(output)) return status;
  return WriteImage(output, vars, flags);
}

}  // namespace

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  if (args[0] == "init") return Init(args);
  if (args[0] == "set") return Set(args);
  if (args[0] == "mkimage") return MakeImage(args);
  return Usage();
}

}  // namespace envtool
