// The few environment-store calls the board and factory operations make,
// behind one seam so that tests can answer them.
#ifndef HWKIT_BOARD_ENV_SEAM_H_
#define HWKIT_BOARD_ENV_SEAM_H_

namespace hwkit {

class EnvStore {
 public:
  virtual ~EnvStore() = default;
  // The variable's value; 0 / -1.
  virtual int Get(const char* name, char* value, int size) = 0;
  // 0 / -1.
  virtual int Set(const char* name, const char* value) = 0;
};

// The environment store in force.
EnvStore& Env();
// Puts `store` in place of the board's environment store; nullptr restores it.
void SetEnvStoreForTest(EnvStore* store);

}  // namespace hwkit

#endif  // HWKIT_BOARD_ENV_SEAM_H_
