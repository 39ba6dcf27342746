/* Service URLs and SIP/tel addresses: checks, splitting and decoding. */
#ifndef BEDROCK_RL_URL_H_
#define BEDROCK_RL_URL_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Size of each field of the parsed URL record. */
#define RL_URL_FIELD_SIZE 128
/* URLs this long or longer are refused by ParseUrlDataFromString. */
#define RL_URL_MAX_LENGTH 1024

/* The parts of a URL, each terminated and cut to RL_URL_FIELD_SIZE - 1
 * characters; an absent part is empty. The port stays text. */
typedef struct rl_url_data {
  char scheme[RL_URL_FIELD_SIZE];
  char user[RL_URL_FIELD_SIZE];
  char password[RL_URL_FIELD_SIZE];
  char host[RL_URL_FIELD_SIZE];
  char port[RL_URL_FIELD_SIZE];
  char path[RL_URL_FIELD_SIZE];
} rl_url_data_t;

/* 1 when url is not empty and contains "ftp://", "http://", "https://" or
 * "tftp://" anywhere; else 0. */
RL_EXPORT int CheckIsUrlValid(const char* url);

/* Splits scheme://[user[:password]@]host[:port][/path] into record (cleared
 * first). 0 on success; -1, with an error line, for NULL arguments, an empty
 * or too long url, a missing "://", or an empty scheme, location or host. */
RL_EXPORT int ParseUrlDataFromString(const char* url, rl_url_data_t* record);

/* The user part of a SIP or tel address: after "sip:" (else "tel:", else from
 * the start) up to the first '@' (else the first '>'); the whole addr when
 * neither follows. Cut to size - 1 characters. -1 for NULL or empty arguments
 * or size <= 0, else 0. */
RL_EXPORT int rl_get_username_from_url(const char* addr, char* out, int size);

/* The text between "rtsp://" and the next '/' (host, with port or
 * credentials), cut to size - 1 characters; "Invalid URL format" when url has
 * no such part. Returns out. */
RL_EXPORT char* rl_url_to_ip(const char* url, char* out, int size);

/* Percent-decodes src into out (size bytes): "%HH" becomes its byte, '+' a
 * space. Decoded bytes that are not printable are removed, while valid UTF-8
 * sequences of two to four bytes are kept. */
RL_EXPORT void rl_url_decode(const char* src, char* out, int size);

RL_END_DECLS

#endif /* BEDROCK_RL_URL_H_ */
