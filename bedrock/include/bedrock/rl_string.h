/* String wrappers, bounded copying and in-place editing.
 *
 * Status results are 0 for success and -1 for failure. Sizes are byte counts
 * of the whole destination buffer, terminator included. */
#ifndef BEDROCK_RL_STRING_H_
#define BEDROCK_RL_STRING_H_

#include <stddef.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* Exactly the C library functions. */
RL_EXPORT char* rl_strcpy(char* dst, const char* src);
RL_EXPORT char* rl_strncpy(char* dst, const char* src, size_t n);
RL_EXPORT char* rl_strcat(char* dst, const char* src);
RL_EXPORT size_t rl_strlen(const char* str);
RL_EXPORT int rl_strcmp(const char* a, const char* b);
RL_EXPORT int rl_strncmp(const char* a, const char* b, size_t n);
RL_EXPORT int rl_strcasecmp(const char* a, const char* b);
RL_EXPORT int rl_strncasecmp(const char* a, const char* b, size_t n);

/* As the C library, but a NULL argument gives NULL (or 0 / 0.0). strchr and
 * strrchr search for the low byte of ch. */
RL_EXPORT char* rl_strstr(const char* str, const char* pattern);
RL_EXPORT char* rl_strchr(const char* str, int ch);
RL_EXPORT char* rl_strrchr(const char* str, int ch);
RL_EXPORT int rl_atoi(const char* str);
RL_EXPORT double rl_atof(const char* str);

/* First position in haystack where needle occurs ignoring case; haystack for
 * an empty needle; NULL when not found or for a NULL argument. */
RL_EXPORT char* rl_strcasestr(const char* haystack, const char* needle);

/* Copies at most size-1 bytes of src and always terminates; truncation is
 * silent. -1 (nothing written) for a NULL argument or size < 1, else 0. */
RL_EXPORT int rl_strcpy_s(char* dst, int size, const char* src);

/* Appends as much of src as fits in size bytes and terminates; truncation is
 * silent. -1 (dst left alone) for a NULL argument, size < 1, or when dst holds
 * no terminator within size bytes; else 0. */
RL_EXPORT int rl_strcat_s(char* dst, int size, const char* src);

/* Copies the first min(n, strlen(src)) bytes of src to dst (which holds n+1
 * bytes) and terminates. Returns dst; NULL for a NULL argument or n < 0. */
RL_EXPORT char* rl_strleft(char* dst, const char* src, int n);

/* Removes leading and trailing spaces and tabs in place. Returns str. */
RL_EXPORT char* rl_strtrim(char* str);

/* Removes every ':' and '-' in place. -1 for NULL, else 0. */
RL_EXPORT int rl_strim_colon(char* str);

/* Replaces pattern by replacement in str until pattern no longer occurs
 * (searching again from the start after each replacement), then copies the
 * result into dst and returns dst. Both buffers must hold the longest
 * intermediate text; dst may be str. NULL, with both buffers untouched, for a
 * NULL argument, an empty pattern or a replacement that contains the pattern
 * (the replacing would never end). */
RL_EXPORT char* rl_str_replace(char* dst, char* str, const char* pattern, const char* replacement);

/* Splits str in place at any of the delimiter bytes and stores a pointer to
 * each non-empty token in out[0], out[1], ... (out must have room for every
 * token). Returns the token count, -1 for a NULL argument. Thread-safe. */
RL_EXPORT int rl_split(char** out, char* str, const char* delimiters);

/* Copies src to dst, turning each "\xHH" (backslash, 'x', two hexadecimal
 * digits) into the byte it names; any other backslash is copied as it is.
 * Stops when dst holds size-1 bytes and terminates it. Returns dst; NULL for a
 * NULL argument or size < 1. */
RL_EXPORT char* rl_stohex(const char* src, char* dst, int size);

/* Writes the decimal digits of value and a terminator; returns the number of
 * characters, -1 for a NULL buffer. */
RL_EXPORT int rl_utoa(unsigned int value, char* buf);

/* As rl_utoa, with fill characters in front of the digits until width
 * characters stand (a longer number is not cut). buf holds
 * max(digits, width) + 1 bytes. */
RL_EXPORT int rl_utoa_pad(unsigned int value, char* buf, int width, char fill);

/* Offset of the last occurrence of the plen bytes of pattern in the len bytes
 * of buf; -1 when not found, for a NULL argument, plen < 1 or len < plen. */
RL_EXPORT int rl_memrstr(const void* buf, int len, const void* pattern, int plen);

RL_END_DECLS

#endif /* BEDROCK_RL_STRING_H_ */
