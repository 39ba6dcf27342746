// Decimal numbers read from outside text the way the C library's atoi and
// scanf("%d") read them, but held at the ends of int instead of overflowing.
#ifndef BEDROCK_NET_DECIMAL_TEXT_H_
#define BEDROCK_NET_DECIMAL_TEXT_H_

namespace bedrock {

// Reads one number at *text: leading white space, an optional sign, at least
// one digit. On success stores it in *value, moves *text past it and answers
// true; otherwise leaves both alone.
bool ReadDecimal(const char** text, int* value);

// The number at the start of text as atoi reads it; 0 when there is none.
int DecimalValue(const char* text);

// Reads text as scanf's "%d.%d.%d.%d": four numbers, each after a '.' but the
// first; anything after the fourth is ignored. Returns how many were read.
int ReadDottedNumbers(const char* text, int out[4]);

}  // namespace bedrock

#endif  // BEDROCK_NET_DECIMAL_TEXT_H_
