/* Checks of WAV (RIFF) audio files by their 44-byte header. */
#ifndef BEDROCK_RL_WAV_H_
#define BEDROCK_RL_WAV_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* 0 when the file can serve as a ring tone (mono PCM or mu-law at 8 or
 * 16 kHz with a byte rate of 8000), else the first failing test:
 * -1 path NULL or empty, -2 fewer than 44 bytes readable, -3 no "RIFF",
 * -4 no "WAVE", -5 no "fmt ", -6 format chunk size neither 16 nor 18,
 * -7 format neither 1 (PCM) nor 7 (mu-law), -8 not one channel,
 * -9 sample rate neither 8000 nor 16000, -10 byte rate not 8000. */
RL_EXPORT int rl_check_ringfile(const char* path);

/* The playing time in whole seconds (data size / byte rate); -1 for NULL, a
 * file that cannot be opened or is shorter than the header, a byte rate of 0,
 * or a time beyond the int range. */
RL_EXPORT int GetWavDuration(const char* path);

RL_END_DECLS

#endif /* BEDROCK_RL_WAV_H_ */
