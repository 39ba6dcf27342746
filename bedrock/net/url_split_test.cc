#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bedrock/rl_url.h"

namespace {

static_assert(sizeof(rl_url_data_t) == 768, "six fields of 128 bytes");

struct UrlCase {
  const char* url;
  const char* scheme;
  const char* user;
  const char* password;
  const char* host;
  const char* port;
  const char* path;
};

TEST(UrlSplitTest, ParseUrlDataFromString) {
  const UrlCase cases[] = {
      {"https://admin:secret@prov.example:8443/cfg/unit.xml", "https", "admin", "secret",
       "prov.example", "8443", "cfg/unit.xml"},
      {"http://prov.example/cfg", "http", "", "", "prov.example", "", "cfg"},
      {"tftp://10.0.0.1", "tftp", "", "", "10.0.0.1", "", ""},
      {"ftp://user@10.0.0.1:21/", "ftp", "user", "", "10.0.0.1", "21", ""},
      {"ftp://:pw@host", "ftp", "", "pw", "host", "", ""},
      {"ftp://user:@host:/a/b", "ftp", "user", "", "host", "", "a/b"},
      {"http://@host", "http", "", "", "host", "", ""},
      // Everything before the first '@' is the credential part.
      {"http://u:p@h/p@x", "http", "u", "p", "h", "", "p@x"},
  };
  for (const UrlCase& c : cases) {
    rl_url_data_t record;
    memset(&record, 'Z', sizeof record);
    ASSERT_EQ(ParseUrlDataFromString(c.url, &record), 0) << c.url;
    EXPECT_STREQ(record.scheme, c.scheme) << c.url;
    EXPECT_STREQ(record.user, c.user) << c.url;
    EXPECT_STREQ(record.password, c.password) << c.url;
    EXPECT_STREQ(record.host, c.host) << c.url;
    EXPECT_STREQ(record.port, c.port) << c.url;
    EXPECT_STREQ(record.path, c.path) << c.url;
  }
  for (const char* url : {"prov.example/cfg", "://host", "http://", "http://user@", "http:///path",
                          "http://user@/path", "http://:80/path", ""}) {
    rl_url_data_t record;
    EXPECT_EQ(ParseUrlDataFromString(url, &record), -1) << url;
  }
  rl_url_data_t record;
  EXPECT_EQ(ParseUrlDataFromString(nullptr, &record), -1);
  EXPECT_EQ(ParseUrlDataFromString("http://host", nullptr), -1);
}

TEST(UrlSplitTest, LongPartsAreCutToTheirFields) {
  // Each part longer than a field; the whole URL still below the limit.
  const std::string part(150, 'a');
  const std::string url = part + "://" + part + ":" + part + "@" + part + ":" + part + "/" + part;
  ASSERT_LT(url.size(), static_cast<size_t>(RL_URL_MAX_LENGTH));
  rl_url_data_t record;
  ASSERT_EQ(ParseUrlDataFromString(url.c_str(), &record), 0);
  const std::string cut(RL_URL_FIELD_SIZE - 1, 'a');
  for (const char* field :
       {record.scheme, record.user, record.password, record.host, record.port, record.path}) {
    EXPECT_EQ(std::string(field), cut);
  }
}

TEST(UrlSplitTest, UrlOfLimitLengthIsRefused) {
  std::string url = "http://host/" + std::string(RL_URL_MAX_LENGTH - 12 - 1, 'p');
  rl_url_data_t record;
  EXPECT_EQ(ParseUrlDataFromString(url.c_str(), &record), 0);
  url += "p";
  ASSERT_EQ(url.size(), static_cast<size_t>(RL_URL_MAX_LENGTH));
  EXPECT_EQ(ParseUrlDataFromString(url.c_str(), &record), -1);
}

TEST(UrlSplitTest, CheckIsUrlValid) {
  for (const char* url : {"http://a", "https://a", "ftp://a", "tftp://a", "see http://a"}) {
    EXPECT_EQ(CheckIsUrlValid(url), 1) << url;
  }
  for (const char* url : {"", "http:/a", "rtsp://a", "HTTP://a", "host"}) {
    EXPECT_EQ(CheckIsUrlValid(url), 0) << url;
  }
  EXPECT_EQ(CheckIsUrlValid(nullptr), 0);
}

TEST(UrlSplitTest, UsernameFromSipAddress) {
  struct Case {
    const char* addr;
    const char* user;
  };
  const Case cases[] = {
      {"sip:1001@10.0.0.5", "1001"},
      {"\"Door\" <sip:1001>", "1001"},
      {"Door <1001>", "Door <1001"},
      {"tel:+4930123@gw", "+4930123"},
      {"1001@host", "1001"},
      {"sip:1001", "sip:1001"},
      {"plain", "plain"},
      {"sip:@host", ""},
      // A '>' before the user part does not end it.
      {"<x>sip:1001", "<x>sip:1001"},
  };
  for (const Case& c : cases) {
    char out[64] = "untouched";
    EXPECT_EQ(rl_get_username_from_url(c.addr, out, sizeof out), 0) << c.addr;
    EXPECT_STREQ(out, c.user) << c.addr;
  }
  char small[4];
  EXPECT_EQ(rl_get_username_from_url("sip:100123@host", small, sizeof small), 0);
  EXPECT_STREQ(small, "100");
  EXPECT_EQ(rl_get_username_from_url("sip:1001", small, sizeof small), 0);
  EXPECT_STREQ(small, "sip");

  char out[8];
  EXPECT_EQ(rl_get_username_from_url(nullptr, out, sizeof out), -1);
  EXPECT_EQ(rl_get_username_from_url("", out, sizeof out), -1);
  EXPECT_EQ(rl_get_username_from_url("sip:1@h", nullptr, sizeof out), -1);
  EXPECT_EQ(rl_get_username_from_url("sip:1@h", out, 0), -1);
}

TEST(UrlSplitTest, RtspHost) {
  char out[32];
  EXPECT_EQ(rl_url_to_ip("rtsp://10.0.0.9:554/stream1", out, sizeof out), out);
  EXPECT_STREQ(out, "10.0.0.9:554");
  rl_url_to_ip("rtsp://admin:pw@10.0.0.9/s", out, sizeof out);
  EXPECT_STREQ(out, "admin:pw@10.0.0.9");
  rl_url_to_ip("rtsp://10.0.0.9", out, sizeof out);
  EXPECT_STREQ(out, "Invalid URL format");
  rl_url_to_ip("http://10.0.0.9/s", out, sizeof out);
  EXPECT_STREQ(out, "Invalid URL format");
  rl_url_to_ip(nullptr, out, sizeof out);
  EXPECT_STREQ(out, "Invalid URL format");

  char small[6];
  rl_url_to_ip("rtsp://camera.example/s", small, sizeof small);
  EXPECT_STREQ(small, "camer");
  rl_url_to_ip("bad", small, sizeof small);
  EXPECT_STREQ(small, "Inval");
}

}  // namespace
