// Tests that break time down in a zone of their choosing: the zone is set
// for the test and the previous one restored after it.
#ifndef BEDROCK_TIME_TIME_ZONE_FIXTURE_H_
#define BEDROCK_TIME_TIME_ZONE_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace bedrock_test {

// Central European time with its summer time, written out so that no zone
// database is needed.
inline constexpr char kCentralEurope[] = "CET-1CEST,M3.5.0,M10.5.0/3";

class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = getenv("TZ")) saved_ = zone;
    UseZone("UTC0");
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace bedrock_test

#endif  // BEDROCK_TIME_TIME_ZONE_FIXTURE_H_
