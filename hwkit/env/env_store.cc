// Reading and writing variables: the copy is chosen again before every use;
// writes go through envtool into the copy that is not the chosen one (when
// its partition is good), so a write cut short leaves the chosen copy intact.
#include "env_store.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/rl_string.h"
#include "env_copies.h"
#include "env_files.h"
#include "env_lock.h"
#include "envtool_command.h"
#include "logsink.h"
#include "unitfiles/env_conf.h"
#include "unitfiles/text_lines.h"

namespace hwkit::env {

namespace {

// One fixed path serves single writes and batches alike, so it may be used only while the EnvLock
// is held. The same goes for the text mirror.
constexpr char kTmpImagePath[] = "/tmp/mtd_env";
constexpr char kCheckFactoryFile[] = "/data/CheckFactory";
constexpr char kMacKeyFile[] = "/data/MAC_KEY";
constexpr char kMacValueFile[] = "/data/MAC_VALUE";
constexpr char kMacSuccessFile[] = "/data/MAC_SUCCESS";
constexpr char kMacFailFile[] = "/data/MAC_FAIL";
constexpr char kMirrorReadFailFile[] = "/data/ENV1_MTD_ERR";
constexpr char kEnvBackupFile[] = "/data/env_bkp.conf";
// Indexed like kCopyBlockPaths: entry i receives the backup of copy i.
constexpr const char* kMacBackupFiles[2] = {"/data/MAC_SUCCESS6", "/data/MAC_SUCCESS7"};
constexpr char kBatchFunction[] = "_hwkit_write_env_info";
constexpr char kCheckFunction[] = "_hwkit_check_write_env_info";

// Time limits of envtool: single calls in seconds, batches in tenths.
constexpr int kSeconds = 3;
constexpr int kSecondsRetries = 2;
constexpr int kBatchTenths = 3;
constexpr int kBatchRetries = 20;

struct BatchEntry {
  std::string name;
  std::string value;
  bool terminated;  // both fields ended within their record
};

// This variable lives as a marker file instead of in flash: the file's presence reads as "1", its
// absence as "0". Case is ignored here, unlike for the MAC names and Authcode.
bool IsCheckFactory(const std::string& name) {
  return strcasecmp(name.c_str(), "CheckFactory") == 0;
}

bool IsMacName(const std::string& name) {
  return name == "HWA_0" || name == "HWA_1" || name == "HWA_ESWITCH";
}

// Works on the text, so long numbers cannot overflow. "-5", "+10" and "007" count as non-zero; "",
// "+", "-0", "000" and "1a" do not.
bool IsNonZeroDecimal(const std::string& text) {
  size_t digits = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos) {
    return false;
  }
  return text.find_first_not_of('0', digits) != std::string::npos;
}

std::string CheckFactoryValue() {
  return FileExists(kCheckFactoryFile) ? "1" : "0";
}

// Creates /data/CheckFactory for a decimal value other than 0, else removes it.
int SetCheckFactoryFile(const std::string& value) {
  const bool done =
      IsNonZeroDecimal(value) ? TouchFile(kCheckFactoryFile) : RemoveFile(kCheckFactoryFile);
  sync();
  return done ? 0 : -1;
}

// Rebuilds the text mirror from the chosen copy, so that it reflects flash.
bool RebuildMirror() {
  // The old mirror goes first, so that a failure to choose a copy leaves no mirror instead of a
  // stale one.
  if (!RemoveFile(unitfiles::kEnvConfPath)) return false;
  Selection selection;
  if (!SelectCopy(&selection)) return false;
  rl_log_info("init name %s \n", selection.chosen_path());
  return EnvtoolCommand::Init(unitfiles::kEnvConfPath, selection.chosen_path())
      .Run(kSeconds, kSecondsRetries);
}

// The variable's value in the mirror, found by its whole name.
std::optional<std::string> MirrorValue(const std::string& name) {
  const std::optional<std::string> value =
      unitfiles::ReadEnvConfValue(unitfiles::kEnvConfPath, name);
  if (!value) {
    rl_log_err("fgets %s failed.", name.c_str());
    return std::nullopt;
  }
  return std::string(unitfiles::TrimBlanks(*value));
}

// One variable into the copy that is not the chosen one.
int WriteOne(const std::string& name, const std::string& value) {
  bool written = false;
  Selection selection;
  if (SelectCopy(&selection)) {
    rl_log_info("g_env_employ_name :%s \n", selection.chosen_path());
    // envtool takes this temporary image as its input and writes the changed image to the target
    // copy, so the chosen copy is not the file being edited.
    if (WriteBytes(kTmpImagePath, selection.image)) {
      written = EnvtoolCommand::Set(name, value, kTmpImagePath, kCopyPaths[selection.WriteTarget()])
                    .Run(kSeconds, kSecondsRetries);
      sync();
    }
  }
  const bool removed = RemoveFile(kTmpImagePath);
  if (IsMacName(name)) {
    // The marker asks for more than the return value: a write whose temporary image could not be
    // removed is marked as failed, yet returns 0.
    TouchFile(written && removed ? kMacSuccessFile : kMacFailFile);
    sync();
  }
  if (!written) rl_log_err("write env %s err!", name.c_str());
  return written ? 0 : -1;
}

// Tells why a batch ended early. The two failures differ in the marker a batch with MAC names
// leaves: kMacFailFile when a set did not go through, kMirrorReadFailFile when the set went
// through but its result could not be loaded for the next one.
enum class Stop { kNone, kWriteFailed, kRecopyFailed };

// One envtool set of a batch into the copy that is not the newest, then that
// copy becomes the newest and the input of the next set.
Stop BatchSet(Selection* selection, const std::string& name, const std::string& value, int line) {
  // The temporary image must already hold the selection's image. With both partitions good and
  // copy 0 chosen at the start, three sets go to copies 1, 0 and 1.
  const int target = selection->WriteTarget();
  const EnvtoolCommand command =
      EnvtoolCommand::Set(name, value, kTmpImagePath, kCopyPaths[target]);
  rl_log_info("Adding[%s-%d]shellcmd:%s", kBatchFunction, line, command.LogText().c_str());
  const bool written = command.RunTenths(kBatchTenths, kBatchRetries);
  sync();
  if (!written) return Stop::kWriteFailed;
  // Without this step the next set would start from an image that lacks the variable just written,
  // and would drop it again.
  if (!selection->Reload(target) || !WriteBytes(kTmpImagePath, selection->image)) {
    rl_log_err("cat ENV1_MTD > ENV_TMP_MTD err!");
    return Stop::kRecopyFailed;
  }
  return Stop::kNone;
}

// Stops at the first failure without rolling back: variables set before it stay in flash.
int WriteEntries(const std::vector<BatchEntry>& batch) {
  Selection selection;
  if (!SelectCopy(&selection)) {
    rl_log_err("env_choose err");
    return -1;
  }
  rl_log_info("g_env_employ_name :%s \n", selection.chosen_path());
  if (!WriteBytes(kTmpImagePath, selection.image)) {
    rl_log_err(selection.chosen == 0 ? "cat ENV_MTD > ENV_TMP_MTD err!"
                                     : "cat ENV1_MTD > ENV_TMP_MTD err!");
    RemoveFile(kTmpImagePath);
    return -1;
  }
  bool mac_batch = false;
  Stop stop = Stop::kNone;
  for (const BatchEntry& entry : batch) {
    // A field without an end may have been cut, so the batch stops before anything of this entry
    // is stored.
    if (!entry.terminated) {
      rl_log_err("write env %s err!", entry.name.c_str());
      stop = Stop::kWriteFailed;
      break;
    }
    if (IsCheckFactory(entry.name)) {
      // A failure here does not stop the batch; VerifyEntries reads the marker file back and
      // reports a mismatch.
      SetCheckFactoryFile(entry.value);
      continue;
    }
    // Authcode is stored under "key" as well, and "key" goes first. An empty Authcode leaves "key"
    // as it was.
    if (!entry.value.empty() && entry.name == "Authcode") {
      stop = BatchSet(&selection, "key", entry.value, __LINE__);
      if (stop == Stop::kWriteFailed) rl_log_err("write env key err!");
      if (stop != Stop::kNone) break;
    }
    if (IsMacName(entry.name)) {
      // Name and value go to separate files, one line each. They are appended before the set, so
      // the trace also holds attempts that failed.
      AppendLine(kMacKeyFile, entry.name);
      sync();
      AppendLine(kMacValueFile, entry.value);
      sync();
      mac_batch = true;
    }
    stop = BatchSet(&selection, entry.name, entry.value, __LINE__);
    if (stop == Stop::kWriteFailed) rl_log_err("write env %s err!", entry.name.c_str());
    if (stop != Stop::kNone) break;
  }
  if (stop != Stop::kNone) {
    if (mac_batch) {
      TouchFile(stop == Stop::kWriteFailed ? kMacFailFile : kMirrorReadFailFile);
      sync();
    }
    RemoveFile(kTmpImagePath);
    return -1;
  }
  sync();
  if (mac_batch) {
    // Both partitions are saved once the whole batch is written; a failed copy does not change the
    // result.
    for (int i = 0; i < 2; ++i) {
      CopyPartition(kCopyBlockPaths[i], kMacBackupFiles[i]);
      sync();
    }
  }
  if (!RemoveFile(kTmpImagePath)) {
    rl_log_err("rm ENV_TMP_MTD err!");
    return -1;
  }
  return 0;
}

// Reads every entry back from a rebuilt mirror and compares.
int VerifyEntries(const std::vector<BatchEntry>& batch) {
  const bool mirrored = RebuildMirror();
  int result = 0;
  for (const BatchEntry& entry : batch) {
    std::string expected = entry.value;
    std::string found;
    if (IsCheckFactory(entry.name)) {
      // The marker file can tell only 1 from 0, so a written "7" is compared as "1" and "abc" as
      // "0".
      expected = IsNonZeroDecimal(entry.value) ? "1" : "0";
      found = CheckFactoryValue();
    } else if (mirrored) {
      found = MirrorValue(entry.name).value_or("");
    }
    // The comparison uses the real values; just the log line gets empty strings for secret names.
    const bool secret = IsSecretName(entry.name);
    const char* shown_expected = secret ? "" : expected.c_str();
    const char* shown_found = secret ? "" : found.c_str();
    // The test of mirrored matters for empty values: without a mirror, found stays empty and would
    // equal an expected empty value.
    if ((mirrored || IsCheckFactory(entry.name)) && found == expected) {
      rl_log_info("%s %d:check success!!! %s: %s == %s", kCheckFunction, __LINE__,
                  entry.name.c_str(), shown_expected, shown_found);
    } else {
      rl_log_err("%s %d:check failed!!! %s: %s != %s", kCheckFunction, __LINE__, entry.name.c_str(),
                 shown_expected, shown_found);
      result = -1;
    }
  }
  return result;
}

std::vector<BatchEntry> ToBatch(const hwkit_env_entry_t* entries, int count) {
  std::vector<BatchEntry> batch;
  // The count must not be negative, or the cast would ask for a huge reservation; WriteBatch
  // checks it beforehand.
  batch.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The lengths are bounded by the field sizes. A field with no zero byte is copied whole, its
    // length equals its size, and the entry is marked as not terminated.
    const size_t name = strnlen(entries[i].name, sizeof entries[i].name);
    const size_t value = strnlen(entries[i].value, sizeof entries[i].value);
    batch.push_back({std::string(entries[i].name, name), std::string(entries[i].value, value),
                     name < sizeof entries[i].name && value < sizeof entries[i].value});
  }
  return batch;
}

}  // namespace

int GetValue(const char* name, char* buffer, int size) {
  if (name == nullptr || name[0] == '\0' || buffer == nullptr || size < 1) {
    rl_log_err("get_value_from_env failed, name or val is NULL.");
    return -1;
  }
  // Emptied before the lock is tried, so the failures below leave an empty string in the buffer.
  buffer[0] = '\0';
  EnvLock lock;
  if (!lock.held()) return -1;
  if (IsCheckFactory(name)) {
    rl_strcpy_s(buffer, size, CheckFactoryValue().c_str());
    return 0;
  }
  if (!RebuildMirror()) return -1;
  const std::optional<std::string> value = MirrorValue(name);
  if (!value) return -1;
  rl_strcpy_s(buffer, size, value->c_str());
  return 0;
}

int SetValue(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return -1;
  if (IsCheckFactory(name)) {
    EnvLock lock;
    return lock.held() ? SetCheckFactoryFile(value) : -1;
  }
  int result;
  {
    // The inner scope releases the lock before the one for "key" is taken. The semaphore is not
    // recursive: a nested EnvLock would wait on its own process until the longest hold had passed.
    EnvLock lock;
    result = lock.held() ? WriteOne(name, value) : -1;
  }
  if (result == 0 && strcmp(name, "Authcode") == 0) {
    EnvLock lock;
    // A failure here returns -1 although Authcode itself is already stored.
    result = lock.held() ? WriteOne("key", value) : -1;
    rl_log_info("write env key, ret=%d", result);
  }
  return result;
}

int WriteBatch(const hwkit_env_entry_t* entries, int count) {
  if (entries == nullptr) {
    rl_log_err("write env_info NULL");
    return -1;
  }
  if (count < 0) {
    rl_log_err("env_info count err");
    return -1;
  }
  const std::vector<BatchEntry> batch = ToBatch(entries, count);
  EnvLock lock;
  if (!lock.held()) return -1;
  int result = WriteEntries(batch);
  // The check runs only after a complete write. With a count of 0 nothing is set or compared, but
  // a copy must still be found and the call can return 0.
  if (result == 0) result = VerifyEntries(batch);
  // The backup is taken while the lock still keeps the mirror steady.
  CopyFile(unitfiles::kEnvConfPath, kEnvBackupFile);
  sync();
  return result;
}

int GetRfKeyIds(const char* prefix, char (*keyids)[HWKIT_RFKEYID_SIZE]) {
  if (prefix == nullptr || keyids == nullptr) return -1;
  // keyids points to whole rows, so sizeof(*keyids) is one row and the product covers the table.
  // Rows without a variable therefore stay empty strings.
  memset(keyids, 0, sizeof(*keyids) * HWKIT_RFKEYID_COUNT);
  EnvLock lock;
  if (!lock.held() || !RebuildMirror()) return -1;
  for (int i = 0; i < HWKIT_RFKEYID_COUNT; ++i) {
    // Row 0 is read from the prefix followed by 1, row 1 from the prefix followed by 2. Reading
    // directly instead of through MirrorValue keeps absent ids out of the error log.
    const std::optional<std::string> value =
        unitfiles::ReadEnvConfValue(unitfiles::kEnvConfPath, prefix + std::to_string(i + 1));
    if (!value) continue;
    // The cut comes before the trim, so leading blanks use up part of the row's length; one byte
    // is left for the terminator.
    const std::string_view cut = std::string_view(*value).substr(0, HWKIT_RFKEYID_SIZE - 1);
    rl_strcpy_s(keyids[i], HWKIT_RFKEYID_SIZE, std::string(unitfiles::TrimBlanks(cut)).c_str());
  }
  return 0;
}

}  // namespace hwkit::env
