/* Character tests and conversions. Every function looks only at the low byte
 * of its argument; the classes are those of the C library for the current
 * locale. */
#ifndef BEDROCK_RL_CHARS_H_
#define BEDROCK_RL_CHARS_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Non-zero when the byte is in the class, 0 otherwise. */
RL_EXPORT int rl_isalnum(int ch);
RL_EXPORT int rl_isalpha(int ch);
RL_EXPORT int rl_isdigit(int ch);
RL_EXPORT int rl_isxdigit(int ch);
RL_EXPORT int rl_isspace(int ch);
RL_EXPORT int rl_islower(int ch);
RL_EXPORT int rl_isupper(int ch);
RL_EXPORT int rl_isblank(int ch);

/* 1 when bit 7 of the byte is clear, else 0. */
RL_EXPORT int rl_isascii(int ch);

RL_EXPORT int rl_tolower(int ch);
RL_EXPORT int rl_toupper(int ch);

/* Writes the two lower-case hexadecimal digits of the low byte of value into
 * out[0] (high nibble) and out[1]; no terminator. Returns value. */
RL_EXPORT int rl_val_to_hex_digit(int value, char* out);

/* The value 0..15 of a hexadecimal digit ('0'-'9', 'A'-'F', 'a'-'f'); other
 * bytes give an unchecked value in the same range. */
RL_EXPORT int rl_hex_digit_to_val(int ch);

RL_END_DECLS

#endif /* BEDROCK_RL_CHARS_H_ */
