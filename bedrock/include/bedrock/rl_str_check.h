/* Predicates on strings: 1 (true) or 0 (false) unless noted. */
#ifndef BEDROCK_RL_STR_CHECK_H_
#define BEDROCK_RL_STR_CHECK_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* str is NULL or empty. */
RL_EXPORT int rl_str_isempty(const char* str);

/* Not empty, decimal digits after at most one leading '-' ("-" is false). */
RL_EXPORT int rl_str_isdigit(const char* str);

/* Decimal digits with at most one '.', which is neither first nor last; the
 * empty string is true, NULL false. Rejections are logged at debug level. */
RL_EXPORT int rl_str_isposnum(const char* str);

/* Accepts every string. */
RL_EXPORT int rl_str_isfloat(const char* str);

/* Not empty, letters, digits and '_' only. */
RL_EXPORT int rl_str_valid_name(const char* str);

/* Twelve hexadecimal digits without separators. */
RL_EXPORT int rl_str_valid_mac(const char* str);

/* '#' followed by exactly six hexadecimal digits. */
RL_EXPORT int rl_check_color_value(const char* str);

/* Status result for tone and dial strings: 0 when str is not empty and holds
 * only digits, '+', '-', '*', '/', '(', ')', ',', space and tab; -1 for NULL,
 * empty or any other byte. */
RL_EXPORT int rl_check_tone_string(const char* str);

RL_END_DECLS

#endif /* BEDROCK_RL_STR_CHECK_H_ */
