/* Compiled as C: the umbrella header and a few calls through it. */
#include "bedrock.h"

int bedrock_headers_compile_as_c(void);

int bedrock_headers_compile_as_c(void) {
  char buf[8];
  if (rl_strcpy_s(buf, (int)sizeof buf, "bedrock-c") != 0) return 1;
  if (rl_strcmp(buf, "bedrock") != 0) return 2;
  return rl_str_isempty(NULL) == 1 ? 0 : 3;
}
