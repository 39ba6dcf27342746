// The environment store inside the unit, on emulated partitions made by
// envtool: copy selection, lookups, single and batch writes, their trace
// files and log lines, concurrency and an abandoned lock.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_keyed_sem.h"
#include "env_test_support.h"
#include "hwkit/hwkit_env.h"
#include "logsink.h"
#include "unit_process.h"

namespace {

using envtest::MakeCopy;
using unittest::FileExists;
using unittest::ReadWholeFile;

// The value of `name`, or "<fail>" when the read fails.
std::string Get(const std::string& name) {
  char value[128];
  // A filled buffer makes a read that reports success without ending its text show up as stray x
  // characters, where leftover zeros could let it pass.
  memset(value, 'x', sizeof value);
  if (hwkit_get_value_from_env(name.c_str(), value, sizeof value) != 0) return "<fail>";
  return value;
}

// The struct starts zeroed and at most one byte less than each field is copied, so both texts are
// terminated and a longer one is cut.
hwkit_env_entry_t Entry(const std::string& name, const std::string& value) {
  hwkit_env_entry_t entry{};
  strncpy(entry.name, name.c_str(), sizeof entry.name - 1);
  strncpy(entry.value, value.c_str(), sizeof entry.value - 1);
  return entry;
}

// GoogleTest makes a new fixture object for each test, so every test begins with a fresh log watch
// and a cleared unit, while the log is opened once for the suite.
class EnvStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("env_store_test", RL_LOG_DEBUG); }
  void SetUp() override { envtest::ClearUnit(); }

  // Waits until everything logged so far has reached the log, then returns
  // the text logged since the watch was made.
  std::string LoggedText() {
    // The counter makes each sentinel differ within a test: a second call waits for number 2 and
    // cannot be satisfied by the line of the first.
    const std::string sentinel = "env test sentinel " + std::to_string(++sentinels_);
    rl_log_info("%s", sentinel.c_str());
    EXPECT_TRUE(log_.WaitForLine(sentinel));
    return log_.NewText();
  }

  unittest::SyslogWatch log_;
  int sentinels_ = 0;
};

// The variable "copy" holds the number of its own partition, so the value read back names the
// chosen copy. The flags act as a wrapping counter: 4 beats 3, but 0 beats 255 as its successor. A
// tie goes to mtd6, and a copy with a bad block or CRC loses whatever its flags.
TEST_F(EnvStoreTest, ChoosesTheNewestValidCopy) {
  struct Case {
    const char* what;
    int flags6, flags7;
    bool bad6, bad7, corrupt6, corrupt7;
    const char* chosen;
  } cases[] = {
      {"3 and 4", 3, 4, false, false, false, false, "7"},
      {"255 and 0", 255, 0, false, false, false, false, "7"},
      {"0 and 255", 0, 255, false, false, false, false, "6"},
      {"equal flags", 9, 9, false, false, false, false, "6"},
      {"newer copy with a bad block", 3, 4, false, true, false, false, "6"},
      {"older copy with a bad block", 4, 3, true, false, false, false, "7"},
      {"newer copy with a bad CRC", 3, 4, false, false, false, true, "6"},
      {"single valid copy keeps its flags", 200, 7, false, false, true, false, "7"},
  };
  for (const Case& c : cases) {
    // MakeCopy also drops the bad block list left by the row before, so the rows do not affect
    // each other.
    MakeCopy(0, c.flags6, {"copy=6"});
    MakeCopy(1, c.flags7, {"copy=7"});
    if (c.bad6) envtest::MarkBad(0, 1);
    if (c.bad7) envtest::MarkBad(1, 0);
    if (c.corrupt6) envtest::CorruptCopy(0);
    if (c.corrupt7) envtest::CorruptCopy(1);
    EXPECT_EQ(Get("copy"), c.chosen) << c.what;
  }
  EXPECT_NE(LoggedText().find("nand_check_bad:/dev/mtd7 at 0x0 is bad block"), std::string::npos);
}

// The copies fail for different reasons, mtd6 by its CRC and mtd7 by a bad block. With no valid
// image to start from, a write must fail too and leave both partitions byte for byte as they were.
TEST_F(EnvStoreTest, WithNoValidCopyEveryReadAndWriteFails) {
  MakeCopy(0, 1, {"a=1"});
  MakeCopy(1, 2, {"a=2"});
  envtest::CorruptCopy(0);
  envtest::MarkBad(1, 1);
  const std::string before6 = ReadWholeFile("/dev/mtd6");
  const std::string before7 = ReadWholeFile("/dev/mtd7");
  EXPECT_EQ(Get("a"), "<fail>");
  EXPECT_EQ(hwkit_set_value_to_env("a", "3"), -1);
  hwkit_env_entry_t entries[] = {Entry("a", "3")};
  EXPECT_EQ(hwkit_write_env_info(entries, 1), -1);
  EXPECT_EQ(ReadWholeFile("/dev/mtd6"), before6);
  EXPECT_EQ(ReadWholeFile("/dev/mtd7"), before7);
  const std::string logged = LoggedText();
  EXPECT_NE(logged.find("Err: invalid image /dev/mtd6"), std::string::npos);
  EXPECT_NE(logged.find("env0 crc check err"), std::string::npos);
  EXPECT_NE(logged.find("env0 and env1 crc check err"), std::string::npos);
  EXPECT_NE(logged.find("env_choose err"), std::string::npos);
}

// Longer names stand before the shorter ones they begin with, mtd10 before mtd1 and keyword before
// key, so a lookup that compared only the prefix would hit the wrong entry first.
TEST_F(EnvStoreTest, FindsAVariableByItsWholeName) {
  MakeCopy(0, 1,
           {"mtd10=0x1000,0x2000", "mtd1=0x100,0x200", "keyword=w", "key=k", "HWA_0x=no",
            "HWA_0=00:11:22:33:44:55", "spaced=  padded  "});
  EXPECT_EQ(Get("mtd1"), "0x100,0x200");
  EXPECT_EQ(Get("mtd10"), "0x1000,0x2000");
  EXPECT_EQ(Get("key"), "k");
  EXPECT_EQ(Get("keyword"), "w");
  EXPECT_EQ(Get("HWA_0"), "00:11:22:33:44:55");
  EXPECT_EQ(Get("spaced"), "padded");
  EXPECT_EQ(Get("mtd"), "<fail>");
  EXPECT_NE(LoggedText().find("fgets mtd failed."), std::string::npos);

  // Five bytes hold four characters and the terminator, so the value is cut to "00:1" and the call
  // still reports success.
  char small[5];
  EXPECT_EQ(hwkit_get_value_from_env("HWA_0", small, sizeof small), 0);
  EXPECT_STREQ(small, "00:1");
  EXPECT_EQ(hwkit_get_value_from_env("", small, sizeof small), -1);
  EXPECT_EQ(hwkit_get_value_from_env(nullptr, small, sizeof small), -1);
  EXPECT_EQ(hwkit_get_value_from_env("HWA_0", nullptr, 5), -1);
  EXPECT_NE(LoggedText().find("get_value_from_env failed, name or val is NULL."),
            std::string::npos);
}

// A write starts from the chosen copy and goes to the other one, with the flags raised by one in
// eight bits: for 3 and 4, mtd7 is chosen and mtd6 gets 5; for 254 and 255, mtd6 gets 0. In the
// last row mtd7 has higher flags but a bad block, so mtd6 is both source and target and goes from
// 7 to 8.
TEST_F(EnvStoreTest, WritesTheOtherCopyOneFlagAboveTheChosenOne) {
  struct Case {
    int flags6, flags7;
    bool bad7;
    int new_flags6, new_flags7;  // -1: unchanged
  } cases[] = {
      {3, 4, false, 5, -1},      // mtd7 chosen: mtd6 written
      {4, 3, false, -1, 5},      // mtd6 chosen: mtd7 written
      {254, 255, false, 0, -1},  // the flags wrap
      {7, 7, false, -1, 8},      // equal: mtd6 chosen
      {7, 9, true, 8, -1},       // only mtd6 is good: written in place
  };
  for (const Case& c : cases) {
    MakeCopy(0, c.flags6, {"a=old", "b=keep"});
    MakeCopy(1, c.flags7, {"a=old", "b=keep"});
    if (c.bad7) envtest::MarkBad(1, 1);
    const std::string before6 = ReadWholeFile("/dev/mtd6");
    const std::string before7 = ReadWholeFile("/dev/mtd7");
    ASSERT_EQ(hwkit_set_value_to_env("a", "new"), 0) << c.flags6 << "/" << c.flags7;
    EXPECT_EQ(Get("a"), "new");
    EXPECT_EQ(Get("b"), "keep");
    if (c.new_flags6 < 0) {
      EXPECT_EQ(ReadWholeFile("/dev/mtd6"), before6);
    } else {
      EXPECT_EQ(envtest::ValidFlags(0), c.new_flags6);
    }
    if (c.new_flags7 < 0) {
      EXPECT_EQ(ReadWholeFile("/dev/mtd7"), before7);
    } else {
      EXPECT_EQ(envtest::ValidFlags(1), c.new_flags7);
    }
    EXPECT_FALSE(FileExists("/tmp/mtd_env"));
  }
  // Successive writes alternate, each keeping every earlier one.
  MakeCopy(0, 1, {"a=0"});
  // The flags start at 1 and 0, so the four writes give mtd7 2, mtd6 3, mtd7 4 and mtd6 5. Each
  // must start from the copy written just before, or an earlier variable would be missing.
  MakeCopy(1, 0, {"a=0"});
  for (int i = 1; i <= 4; ++i) {
    ASSERT_EQ(hwkit_set_value_to_env(("v" + std::to_string(i)).c_str(), "x"), 0);
  }
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Get("v" + std::to_string(i)), "x") << i;
  EXPECT_EQ(envtest::ValidFlags(0), 5);
  EXPECT_EQ(envtest::ValidFlags(1), 4);

  ASSERT_EQ(hwkit_set_value_to_env("v2", ""), 0) << "an empty value removes the variable";
  EXPECT_EQ(Get("v2"), "<fail>");
}

// The texts hold command substitutions, a redirection, quotes and a wildcard. They must come back
// unchanged and leave no file behind, as they would not if a shell expanded them.
TEST_F(EnvStoreTest, NamesAndValuesReachEnvtoolAsTheyAre) {
  MakeCopy(0, 1, {"a=1"});
  const std::string tricky = "$(touch /tmp/pwned);`touch /tmp/pwned`|&>x'\"*";
  ASSERT_EQ(hwkit_set_value_to_env("tricky", tricky.c_str()), 0);
  EXPECT_EQ(Get("tricky"), tricky);
  ASSERT_EQ(hwkit_set_value_to_env("-i", "-o"), 0);
  EXPECT_EQ(Get("-i"), "-o");
  // ${IFS} takes the place of a space, as a name with a blank is refused.
  hwkit_env_entry_t entries[] = {Entry("b;$(touch${IFS}/tmp/pwned)", tricky)};
  EXPECT_EQ(hwkit_write_env_info(entries, 1), 0);
  EXPECT_EQ(Get("b;$(touch${IFS}/tmp/pwned)"), tricky);
  EXPECT_FALSE(FileExists("/tmp/pwned"));
  EXPECT_FALSE(FileExists("/tmp/x"));

  // What the image cannot hold is refused and changes nothing.
  const std::string before = ReadWholeFile("/dev/mtd6");
  // An equals sign would move the split between name and value, and a blank would end the name in
  // the text mirror, so "HWA_0 forged" would read as HWA_0. A newline in a value would add a
  // mirror line that sets HWA_0.
  EXPECT_EQ(hwkit_set_value_to_env("a=b", "1"), -1);
  EXPECT_EQ(hwkit_set_value_to_env("HWA_0 forged", "1"), -1);
  EXPECT_EQ(hwkit_set_value_to_env("a", "1\nHWA_0 00:00:00:00:00:01"), -1);
  EXPECT_EQ(hwkit_set_value_to_env("a", nullptr), -1);
  EXPECT_EQ(hwkit_set_value_to_env(nullptr, "1"), -1);
  EXPECT_EQ(ReadWholeFile("/dev/mtd6"), before);
  EXPECT_NE(LoggedText().find("write env a=b err!"), std::string::npos);
}

TEST_F(EnvStoreTest, CheckFactoryLivesInAFileInAnyLetterCase) {
  // No flash at all: CheckFactory never needs it.
  EXPECT_EQ(Get("CheckFactory"), "0");
  EXPECT_EQ(hwkit_set_value_to_env("checkfactory", "1"), 0);
  EXPECT_TRUE(FileExists("/data/CheckFactory"));
  EXPECT_EQ(Get("checkfactory"), "1");
  EXPECT_EQ(Get("CHECKFACTORY"), "1");
  EXPECT_EQ(hwkit_set_value_to_env("CheckFactory", "0"), 0);
  EXPECT_FALSE(FileExists("/data/CheckFactory"));
  EXPECT_EQ(hwkit_set_value_to_env("CheckFactory", "0"), 0) << "already absent";
  EXPECT_EQ(hwkit_set_value_to_env("CheckFactory", "yes"), 0);
  EXPECT_FALSE(FileExists("/data/CheckFactory")) << "not a decimal value other than 0";

  char value[4];
  // Setting first also resets the value cached in this process, which outlives a single test, so
  // the next read looks at the file.
  EXPECT_EQ(hwkit_set_check_factory(1), 0);
  EXPECT_EQ(hwkit_get_check_factory(value, sizeof value), 0);
  EXPECT_STREQ(value, "1");
  // Removing the file directly, without the setter, leaves the cache in place; an answer of "1"
  // can then only come from there.
  unlink("/data/CheckFactory");
  EXPECT_EQ(hwkit_get_check_factory(value, sizeof value), 0);
  EXPECT_STREQ(value, "1") << "cached after the first read";
  EXPECT_EQ(hwkit_set_check_factory(0), 0);
  EXPECT_EQ(hwkit_get_check_factory(value, sizeof value), 0);
  EXPECT_STREQ(value, "0");
  EXPECT_NE(LoggedText().find("hwkit_get_check_factory:start"), std::string::npos);
}

// Writing Authcode stores the same value under key, in a single write and in a batch alike.
// Distinct secrets let the log searches tell which write printed its value.
TEST_F(EnvStoreTest, AuthcodeAlsoSetsKeyAndNeitherValueIsLogged) {
  MakeCopy(0, 1, {"key=old"});
  const std::string secret = "S3cr3tAuth";
  ASSERT_EQ(hwkit_set_value_to_env("Authcode", secret.c_str()), 0);
  EXPECT_EQ(Get("Authcode"), secret);
  EXPECT_EQ(Get("key"), secret);
  const std::string batch_secret = "B4tchAuth";
  hwkit_env_entry_t entries[] = {Entry("Authcode", batch_secret), Entry("model", "IM-7")};
  ASSERT_EQ(hwkit_write_env_info(entries, 2), 0);
  EXPECT_EQ(Get("key"), batch_secret);
  ASSERT_EQ(hwkit_set_value_to_env("key", "D1rectKey"), 0);
  const std::string logged = LoggedText();
  EXPECT_NE(logged.find("write env key, ret=0"), std::string::npos);
  // The value is left out of the logged command, so -i follows the name at once. The text stops at
  // /dev/mtd since either partition may be the target.
  EXPECT_NE(logged.find("shellcmd:/app/bin/envtool set Authcode -i /tmp/mtd_env -o /dev/mtd"),
            std::string::npos);
  EXPECT_NE(logged.find("check success!!! Authcode:  == "), std::string::npos);
  EXPECT_NE(logged.find("check success!!! model: IM-7 == IM-7"), std::string::npos);
  EXPECT_EQ(logged.find(secret), std::string::npos);
  EXPECT_EQ(logged.find(batch_secret), std::string::npos);
  EXPECT_EQ(logged.find("D1rectKey"), std::string::npos);
}

TEST_F(EnvStoreTest, BatchWritesVerifiesAndLeavesItsTraces) {
  MakeCopy(0, 1, {"HWA_0=old", "gone=1"});
  MakeCopy(1, 0, {"HWA_0=old", "gone=1"});
  hwkit_env_entry_t entries[] = {Entry("HWA_0", "0C:11:05:00:00:01"),
                                 Entry("HWA_ESWITCH", "0C:11:05:00:00:02"), Entry("gone", ""),
                                 Entry("CheckFactory", "1"), Entry("model", "IM-7")};
  // The flags start at 1 and 0. HWA_0 gives mtd7 2, HWA_ESWITCH mtd6 3, the removal of gone mtd7 4
  // and model mtd6 5. CheckFactory goes to its file and takes no flash write.
  ASSERT_EQ(hwkit_write_env_info(entries, 5), 0);
  EXPECT_EQ(Get("HWA_0"), "0C:11:05:00:00:01");
  EXPECT_EQ(Get("HWA_ESWITCH"), "0C:11:05:00:00:02");
  EXPECT_EQ(Get("gone"), "<fail>");
  EXPECT_EQ(Get("model"), "IM-7");
  EXPECT_TRUE(FileExists("/data/CheckFactory"));
  EXPECT_EQ(ReadWholeFile("/data/MAC_KEY"), "HWA_0\nHWA_ESWITCH\n");
  EXPECT_EQ(ReadWholeFile("/data/MAC_VALUE"), "0C:11:05:00:00:01\n0C:11:05:00:00:02\n");
  EXPECT_EQ(ReadWholeFile("/data/MAC_SUCCESS6"), ReadWholeFile("/dev/mtd6"));
  EXPECT_EQ(ReadWholeFile("/data/MAC_SUCCESS7"), ReadWholeFile("/dev/mtd7"));
  EXPECT_NE(ReadWholeFile("/data/env_bkp.conf").find("HWA_0 0C:11:05:00:00:01\n"),
            std::string::npos);
  EXPECT_FALSE(FileExists("/data/MAC_FAIL"));
  EXPECT_FALSE(FileExists("/tmp/mtd_env"));
  // Four sets, alternating between the copies from the chosen one (mtd6).
  EXPECT_EQ(envtest::ValidFlags(0), 5);
  EXPECT_EQ(envtest::ValidFlags(1), 4);
  const std::string logged = LoggedText();
  EXPECT_NE(logged.find("g_env_employ_name :/dev/mtd6"), std::string::npos);
  EXPECT_NE(logged.find("check success!!! HWA_ESWITCH: 0C:11:05:00:00:02 == 0C:11:05:00:00:02"),
            std::string::npos);
  EXPECT_NE(logged.find("check success!!! CheckFactory: 1 == 1"), std::string::npos);

  EXPECT_EQ(hwkit_write_env_info(nullptr, 1), -1);
  EXPECT_EQ(hwkit_write_env_info(entries, -1), -1);
  EXPECT_EQ(hwkit_write_env_info(entries, 0), 0);
  const std::string refused = LoggedText();
  EXPECT_NE(refused.find("write env_info NULL"), std::string::npos);
  EXPECT_NE(refused.find("env_info count err"), std::string::npos);
}

// There is no rollback: HWA_0, written before the refused name, keeps its new value, and model,
// which comes after it, keeps its old one. The MAC_FAIL marker appears since the batch carries an
// HWA_ variable.
TEST_F(EnvStoreTest, BatchStopsAtAFailingEntryKeepingTheOnesBefore) {
  MakeCopy(0, 1, {"HWA_0=old", "model=old"});
  hwkit_env_entry_t entries[] = {Entry("HWA_0", "0C:11:05:00:00:01"), Entry("bad=name", "1"),
                                 Entry("model", "new")};
  EXPECT_EQ(hwkit_write_env_info(entries, 3), -1);
  EXPECT_EQ(Get("HWA_0"), "0C:11:05:00:00:01");
  EXPECT_EQ(Get("model"), "old");
  EXPECT_TRUE(FileExists("/data/MAC_FAIL"));
  EXPECT_FALSE(FileExists("/tmp/mtd_env"));
  EXPECT_NE(LoggedText().find("write env bad=name err!"), std::string::npos);

  // Without a MAC variable no marker is left.
  unlink("/data/MAC_FAIL");
  hwkit_env_entry_t plain[] = {Entry("model", "newer"), Entry("x", "1\n2")};
  EXPECT_EQ(hwkit_write_env_info(plain, 2), -1);
  EXPECT_EQ(Get("model"), "newer");
  EXPECT_FALSE(FileExists("/data/MAC_FAIL"));

  // A record whose name fills it without a terminator is refused.
  hwkit_env_entry_t unterminated[] = {Entry("model", "newest"), Entry("y", "1")};
  // Filling the whole name field leaves no room for a zero byte. That model still changes shows
  // that a record is checked when its turn comes, not before the batch starts.
  memset(unterminated[1].name, 'n', sizeof unterminated[1].name);
  EXPECT_EQ(hwkit_write_env_info(unterminated, 2), -1);
  EXPECT_EQ(Get("model"), "newest");
}

TEST_F(EnvStoreTest, SingleMacWritesLeaveOutcomeMarkers) {
  MakeCopy(0, 1, {"HWA_1=old"});
  ASSERT_EQ(hwkit_set_value_to_env("HWA_1", "0C:11:05:00:00:09"), 0);
  EXPECT_TRUE(FileExists("/data/MAC_SUCCESS"));
  EXPECT_FALSE(FileExists("/data/MAC_FAIL"));
  EXPECT_EQ(hwkit_set_value_to_env("HWA_1", "0C:11\n05"), -1);
  EXPECT_TRUE(FileExists("/data/MAC_FAIL"));

  char mac[24];
  // Only HWA_1 exists so far, so all five tries fail; the four pauses of 50 ms between them make
  // this line take at least 0.2 seconds.
  EXPECT_EQ(hwkit_get_mac(mac, sizeof mac), -1) << "no HWA_0 after five tries";
  ASSERT_EQ(hwkit_set_value_to_env("HWA_0", "0C:11:05:00:00:0A"), 0);
  EXPECT_EQ(hwkit_get_mac(mac, sizeof mac), 0);
  EXPECT_STREQ(mac, "0C:11:05:00:00:0A");
  EXPECT_EQ(hwkit_get_mac(nullptr, 24), -1);
  EXPECT_NE(LoggedText().find("hwkit_get_mac failed, mac buffer is NULL."), std::string::npos);
}

// Slots are filled from the prefix plus 1 to 10, so rfkey10 lands at index 9 and rfkey11 is
// ignored. A missing variable gives an empty string, not a failure, and a longer id is cut to nine
// characters: "0123456789AB" becomes "012345678".
TEST_F(EnvStoreTest, ReadsTheTenRfKeyIds) {
  MakeCopy(0, 1, {"rfkey1=A1", "rfkey2=0123456789AB", "rfkey10=Z", "rfkey11=no"});
  ASSERT_EQ(hwkit_set_RFKeyid_env("rfkey3", "C3"), 0);
  char ids[HWKIT_RFKEYID_COUNT][HWKIT_RFKEYID_SIZE];
  memset(ids, 'x', sizeof ids);
  ASSERT_EQ(hwkit_get_RFKeyid_env("rfkey", ids), 0);
  const std::vector<std::string> expected = {"A1", "012345678", "C3", "", "", "", "", "", "", "Z"};
  for (int i = 0; i < HWKIT_RFKEYID_COUNT; ++i) EXPECT_EQ(ids[i], expected[i]) << i;
  EXPECT_EQ(hwkit_get_RFKeyid_env(nullptr, ids), -1);
}

// A write changes a whole image, so two writers running at once without the lock could start from
// the same image and one would lose the other's variable. All 30 variables must be there at the
// end.
TEST_F(EnvStoreTest, ConcurrentWritersLoseNothing) {
  MakeCopy(0, 1, {"a=0"});
  MakeCopy(1, 0, {"a=0"});
  constexpr int kWrites = 15;
  std::vector<pid_t> writers;
  for (const char* name : {"first", "second"}) {
    const pid_t pid = fork();
    if (pid == 0) {
      int failures = 0;
      for (int i = 1; i <= kWrites; ++i) {
        const std::string var = std::string(name) + std::to_string(i);
        if (hwkit_set_value_to_env(var.c_str(), std::to_string(i).c_str()) != 0) ++failures;
      }
      // _exit ends the child without running the exit handlers and test teardown copied from the
      // parent. The failure count is at most 15, so it fits the exit status.
      _exit(failures);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (const char* name : {"first", "second"}) {
    for (int i = 1; i <= kWrites; ++i) {
      EXPECT_EQ(Get(std::string(name) + std::to_string(i)), std::to_string(i)) << name << i;
    }
  }
}

TEST_F(EnvStoreTest, AHolderKilledInsideTheLockDoesNotStopLaterCallers) {
  MakeCopy(0, 1, {"a=1"});
  const pid_t holder = fork();
  if (holder == 0) {
    rl_sem_lock(0xB037);
    raise(SIGKILL);
  }
  int status = 0;
  // Reaping the child here matters: until then its pid would still exist as a zombie and the
  // holder might not look gone.
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(rl_sem_trylock(0xB037), -1) << "the dead holder left the lock taken";
  EXPECT_EQ(Get("a"), "1");
  EXPECT_EQ(hwkit_set_value_to_env("a", "2"), 0);
  EXPECT_EQ(Get("a"), "2");
  EXPECT_NE(LoggedText().find("env lock 0xb037: holder " + std::to_string(holder) +
                              " is gone, taking the lock over"),
            std::string::npos);
}

}  // namespace
