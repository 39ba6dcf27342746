/* Marks the functions a library exports under their plain C names. */
#ifndef RL_EXPORT_H_
#define RL_EXPORT_H_

#define RL_EXPORT __attribute__((visibility("default")))
#define RL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

#ifdef __cplusplus
#define RL_BEGIN_DECLS extern "C" {
#define RL_END_DECLS }
#else
#define RL_BEGIN_DECLS
#define RL_END_DECLS
#endif

#endif /* RL_EXPORT_H_ */
