/* File and directory helpers. The plain wrappers behave exactly as the C
 * library calls they are named after; a NULL path or directory handle gives
 * the call's failure value (errno EFAULT) in place of a crash. */
#ifndef BEDROCK_RL_FILE_H_
#define BEDROCK_RL_FILE_H_

#include <dirent.h>
#include <stddef.h>
#include <sys/types.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* 1 when path is not NULL and can be stat'ed, else 0. */
RL_EXPORT int rl_file_exists(const char* path);

/* The size in bytes; -1 for NULL or when stat fails. */
RL_EXPORT long long rl_file_size(const char* path);

/* -1 for NULL; 0 when unlinked; otherwise the (positive) error number. */
RL_EXPORT int rl_file_delete(const char* path);

/* Creates or truncates the file (mode 0755 before the umask) and returns its
 * descriptor; -1 for NULL or when it cannot be created (errno set). */
RL_EXPORT int rl_create_file(const char* path);

/* -1 for NULL, else mkdir(2). */
RL_EXPORT int rl_mkdir(const char* path, mode_t mode);

RL_EXPORT int rl_access(const char* path, int mode);
RL_EXPORT int rl_open(const char* path, int flags, mode_t mode);
RL_EXPORT int rl_close(int fd);
RL_EXPORT ssize_t rl_read(int fd, void* buf, size_t n);
RL_EXPORT ssize_t rl_write(int fd, const void* buf, size_t n);
RL_EXPORT off_t rl_lseek(int fd, off_t offset, int whence);
RL_EXPORT DIR* rl_opendir(const char* path);
RL_EXPORT int rl_closedir(DIR* dir);
RL_EXPORT struct dirent* rl_readdir(DIR* dir);

/* Creates the missing directories of an absolute path of at most 255
 * characters, each with mode 0777 (before the umask). 0 when at least one
 * directory had to be created and the whole path now exists; when nothing
 * was missing on the way, the result of creating the full path itself, so -1
 * when it already exists. -1 for NULL, a relative or over-long path, or when
 * a directory cannot be created. */
RL_EXPORT int rl_createdir(const char* path);

RL_END_DECLS

#endif /* BEDROCK_RL_FILE_H_ */
