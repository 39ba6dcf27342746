// Reading the resident set size out of a /proc/<pid>/stat line.
#ifndef BEDROCK_FILES_PROCESS_STAT_H_
#define BEDROCK_FILES_PROCESS_STAT_H_

namespace bedrock {

// The resident pages (24th field) of a terminated stat line; 0 when the line
// has no ") " after the command name or lacks the fields. The name may hold
// blanks and ')', so the fields are counted from its last ')'.
unsigned long ResidentPagesOf(const char* stat_line);

}  // namespace bedrock

#endif  // BEDROCK_FILES_PROCESS_STAT_H_
