// Service URLs and SIP addresses split into their parts. Every part is copied
// into its fixed-size field with a bound, whatever the length of the input.
#include <cstring>
#include <initializer_list>

#include "bedrock/rl_string.h"
#include "bedrock/rl_url.h"
#include "logsink.h"

namespace {

constexpr char kParseFunction[] = "ParseUrlDataFromString";

// Copies the length bytes at text into a field of RL_URL_FIELD_SIZE bytes,
// cut to fit; nothing when length is 0.
void StorePart(char* field, const char* text, size_t length) {
  if (length == 0) return;
  if (length > RL_URL_FIELD_SIZE - 1) length = RL_URL_FIELD_SIZE - 1;
  memcpy(field, text, length);
  field[length] = '\0';
}

void StorePart(char* field, const char* text) {
  StorePart(field, text, strlen(text));
}

// Copies length bytes at text into out (size bytes), cut to size - 1.
void CopyCut(char* out, int size, const char* text, size_t length) {
  if (length > static_cast<size_t>(size) - 1) length = static_cast<size_t>(size) - 1;
  memcpy(out, text, length);
  out[length] = '\0';
}

int Fail(const char* format) {
  rl_log_err(format, kParseFunction);
  return -1;
}

void SplitCredentials(const char* credentials, size_t length, rl_url_data_t* record) {
  const char* colon = static_cast<const char*>(memchr(credentials, ':', length));
  if (colon == nullptr) {
    StorePart(record->user, credentials, length);
    return;
  }
  StorePart(record->user, credentials, static_cast<size_t>(colon - credentials));
  StorePart(record->password, colon + 1, length - static_cast<size_t>(colon - credentials) - 1);
}

}  // namespace

extern "C" {

int CheckIsUrlValid(const char* url) {
  if (url == nullptr || url[0] == '\0') return 0;
  for (const char* scheme : {"ftp://", "http://", "https://", "tftp://"}) {
    if (strstr(url, scheme) != nullptr) return 1;
  }
  return 0;
}

int ParseUrlDataFromString(const char* url, rl_url_data_t* record) {
  if (url == nullptr || record == nullptr) return -1;
  size_t url_length = strnlen(url, RL_URL_MAX_LENGTH);
  if (url_length == 0 || url_length >= RL_URL_MAX_LENGTH) return -1;
  memset(record, 0, sizeof *record);

  const char* separator = strstr(url, "://");
  if (separator == nullptr) return Fail("%s: :// no find");
  if (separator == url) return Fail("%s: header is NULL");
  StorePart(record->scheme, url, static_cast<size_t>(separator - url));

  const char* rest = separator + 3;
  if (*rest == '\0') return Fail("%s: URL is NULL1");
  const char* location = rest;
  if (const char* at = strchr(rest, '@'); at != nullptr) {
    SplitCredentials(rest, static_cast<size_t>(at - rest), record);
    location = at + 1;
  }
  if (*location == '\0') return Fail("%s: URL is NULL2");

  const char* slash = strchr(location, '/');
  size_t host_part_length =
      slash != nullptr ? static_cast<size_t>(slash - location) : strlen(location);
  if (host_part_length == 0) return Fail("%s: URL is NULL4");
  const char* colon = static_cast<const char*>(memchr(location, ':', host_part_length));
  if (colon == nullptr) {
    StorePart(record->host, location, host_part_length);
  } else {
    if (colon == location) return Fail("%s: URL is NULL3");
    StorePart(record->host, location, static_cast<size_t>(colon - location));
    StorePart(record->port, colon + 1,
              host_part_length - static_cast<size_t>(colon - location) - 1);
  }
  if (slash != nullptr) StorePart(record->path, slash + 1);
  return 0;
}

int rl_get_username_from_url(const char* addr, char* out, int size) {
  if (addr == nullptr || addr[0] == '\0' || out == nullptr || size <= 0) return -1;
  const char* start = addr;
  if (const char* sip = strstr(addr, "sip:"); sip != nullptr) {
    start = sip + 4;
  } else if (const char* tel = strstr(addr, "tel:"); tel != nullptr) {
    start = tel + 4;
  }
  const char* end = strchr(start, '@');
  if (end == nullptr) end = strchr(start, '>');
  if (end == nullptr) {
    rl_strcpy_s(out, size, addr);
  } else {
    CopyCut(out, size, start, static_cast<size_t>(end - start));
  }
  return 0;
}

char* rl_url_to_ip(const char* url, char* out, int size) {
  if (out == nullptr || size < 1) return out;
  const char* scheme = url != nullptr ? strstr(url, "rtsp://") : nullptr;
  const char* host = scheme != nullptr ? scheme + 7 : nullptr;
  const char* slash = host != nullptr ? strchr(host, '/') : nullptr;
  if (slash == nullptr) {
    rl_strcpy_s(out, size, "Invalid URL format");
  } else {
    CopyCut(out, size, host, static_cast<size_t>(slash - host));
  }
  return out;
}

}  // extern "C"
