/* Dotted IPv4 texts: parsing, subnet arithmetic, ranges and format checks.
 *
 * Binary addresses are 4 bytes in network order (most significant octet
 * first). Predicates answer 1 (true) or 0 (false); a NULL text is false.
 * Output texts of fixed size are RL_IPV4_TEXT_SIZE bytes. */
#ifndef BEDROCK_RL_IPV4_H_
#define BEDROCK_RL_IPV4_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Room for "255.255.255.255" and its terminator. */
#define RL_IPV4_TEXT_SIZE 16

/* Four decimal fields separated by '.', each at most 255, nothing else; an
 * empty field counts as 0 ("10..0.1" is 10.0.0.1). The octets go to out4. */
RL_EXPORT int rl_parseIPv4(const char* text, unsigned char* out4);

/* The 32-bit value of four octets, the first most significant. */
RL_EXPORT unsigned int rl_ipToLong(const unsigned char* octets4);

/* out4 = ip4 AND mask4, octet by octet. Returns out4. */
RL_EXPORT unsigned char* rl_calculateNetworkAddress(const unsigned char* ip4,
                                                    const unsigned char* mask4,
                                                    unsigned char* out4);

/* out4 = net4 OR NOT mask4, octet by octet. Returns out4. */
RL_EXPORT unsigned char* rl_calculateBroadcastAddress(const unsigned char* net4,
                                                      const unsigned char* mask4,
                                                      unsigned char* out4);

/* When ip and mask parse, writes their network address into out
 * (RL_IPV4_TEXT_SIZE bytes) and answers 1; else 0. */
RL_EXPORT int rl_getSubnetFromIP(const char* ip, const char* mask, char* out);

/* All three parse and ip1 AND mask equals ip2 AND mask. */
RL_EXPORT int rl_areIPsInSameSubnet(const char* ip1, const char* ip2, const char* mask);

/* As rl_areIPsInSameSubnet, but each text is read as four decimal numbers
 * separated by '.' (leading blanks and a sign allowed before each, anything
 * after the fourth ignored); false when one does not read or any number lies
 * outside 0..255. */
RL_EXPORT int rl_str_issamenetwork(const char* ip1, const char* ip2, const char* mask);

/* All parse, ip lies in the subnet of ref and is neither its network nor its
 * broadcast address. */
RL_EXPORT int rl_isConfigurableIP(const char* ip, const char* ref, const char* mask);

/* Both parse and gw is neither the network nor the broadcast address of its
 * own subnet. */
RL_EXPORT int rl_isGatewayIPValid(const char* gw, const char* mask);

/* Read as four numbers 0..255 (as rl_str_issamenetwork); a run of one bits
 * followed only by zero bits, neither 0.0.0.0 nor 255.255.255.255. */
RL_EXPORT int rl_isValidSubnetMask(const char* mask);

/* The two texts are equal. */
RL_EXPORT int rl_isEqualToRouterIP(const char* a, const char* b);

/* Both parse, start < end numerically and their first three octets agree. */
RL_EXPORT int rl_areStartAndEndIPsValid(const char* start, const char* end);

/* All parse and start <= ip <= end numerically. */
RL_EXPORT int rl_isIPInRange(const char* ip, const char* start, const char* end);

/* n addresses beside ip in its last octet a: a+1 .. a+n, or a-n .. a-1 when
 * a+n reaches 256 (kept within 0..255). first_out and last_out
 * (RL_IPV4_TEXT_SIZE bytes each) receive the range's ends. 0 when ip does not
 * parse, else 1. */
RL_EXPORT int rl_generateTargetIPs(const char* ip, char* first_out, char* last_out, int n);

/* Changes octet index (1..4) of the address in buf by delta. A result outside
 * 0..255 becomes old - delta instead, then is held to 1..255. The address is
 * written back into buf (size bytes). Nothing changes for a NULL buf, an index
 * outside 1..4 or a text that does not read as four numbers. */
RL_EXPORT void rl_modifyIp(char* buf, int size, int index, int delta);

/* Both pass CheckIpFormat and their texts before the last '.' are equal and
 * longer than 4 characters. */
RL_EXPORT int CheckNetworkSegment(const char* a, const char* b);

/* Exactly four groups of 1 to 4 decimal digits separated by '.', each below
 * 256 (leading zeros allowed). */
RL_EXPORT int CheckIpFormat(const char* text);

/* CheckIpFormat, and neither "0.0.0.0" nor "0.0.0.1". */
RL_EXPORT int IsValidIpAddr(const char* text);

/* Trims spaces and tabs of text in place; true when it is then an IPv4
 * address, or becomes one with every '*' replaced by '.' (dial-pad entry), in
 * which case the replaced form is written back into text (size bytes). */
RL_EXPORT int IsIPAddrFormat(char* text, int size);

/* Four groups of 1 to 3 digits separated by '.', optionally ':' and 1 to 5
 * digits, nothing else. Logs the verdict at info level. */
RL_EXPORT int IsValidIpOrIPPort(const char* text);

/* text is not an IPv4 literal (a host name counts as public). */
RL_EXPORT int IsPubilcNetWork(const char* text);

/* Not empty, begins with neither '.' nor '-', does not end with '.', and is
 * CheckIpFormat or only letters, digits, '.' and '-'. */
RL_EXPORT int rl_is_domain_name(const char* text);

/* Rewrites a valid address (IsValidIpAddr) without leading zeros
 * ("192.168.001.010" becomes "192.168.1.10") into text (size bytes);
 * anything else is left alone. */
RL_EXPORT void StrimIPStandardFormat(char* text, int size);

/* When text contains ':', copies the part before it into ip_out (cut to
 * ip_size - 1 characters) and stores the decimal number after it in port_out;
 * returns 0. Without ':' (or for a NULL argument) nothing is written; -1. */
RL_EXPORT int SplitIpAndPort(const char* text, char* ip_out, int ip_size, int* port_out);

RL_END_DECLS

#endif /* BEDROCK_RL_IPV4_H_ */
