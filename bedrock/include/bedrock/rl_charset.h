/* Character-set conversion between Windows-1251, 32-bit code points and
 * UTF-8. */
#ifndef BEDROCK_RL_CHARSET_H_
#define BEDROCK_RL_CHARSET_H_

#include <stdint.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* Converts the terminated Windows-1251 string src to code points in dst
 * (dstcount elements, the 0 terminator included); srclen is not used. Stops
 * at the source terminator or after dstcount-1 code points. Returns dst; NULL
 * (nothing written) for a NULL argument or dstcount < 1. */
RL_EXPORT uint32_t* rl_cp1251_to_unicode(const char* src, int srclen, uint32_t* dst, int dstcount);

/* Converts the 0-terminated code points of src (low 16 bits of each) to UTF-8
 * in dst (dstsize bytes, terminator included); srclen is not used. Stops at
 * the first character whose sequence does not fit with the terminator.
 * Returns dst; NULL (nothing written) for a NULL argument or dstsize < 1. */
RL_EXPORT char* rl_unicode_to_utf8(const uint32_t* src, int srclen, char* dst, int dstsize);

/* Do nothing; return 0. */
RL_EXPORT int rl_ansi_to_unicode(const char* src, int srclen, uint32_t* dst, int dstcount);
RL_EXPORT int rl_unicode_to_ansi(const uint32_t* src, int srclen, char* dst, int dstsize);

RL_END_DECLS

#endif /* BEDROCK_RL_CHARSET_H_ */
