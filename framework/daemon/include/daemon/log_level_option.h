// The daemon's log level: "-l N" on the command line, else the setting.
#ifndef FRAMEWORK_DAEMON_LOG_LEVEL_OPTION_H_
#define FRAMEWORK_DAEMON_LOG_LEVEL_OPTION_H_

namespace daemon_frame {

// Configuration 26, key 160: the daemons' log level, 6 when unset.
inline constexpr int kLogLevelConfigId = 26;
inline constexpr int kLogLevelKey = 160;
inline constexpr int kDefaultLogLevel = 6;

// The level given with -l (the word after it, or glued to it as in -l7); a
// missing word reads as 0. -1 when the option is absent. Other options are ignored.
int LogLevelFromCommandLine(int argc, char** argv);

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_LOG_LEVEL_OPTION_H_
