// Requests this board has nothing behind: accepted and answered with 0.
#include "hwkit/hwkit_board.h"

extern "C" {

int hwkit_set_wifi_power(int) {
  return 0;
}
int hwkit_set_bell(int) {
  return 0;
}
int hwkit_set_tcbutton_light(int) {
  return 0;
}
int hwkit_set_tcbutton_power(int) {
  return 0;
}
int hwkit_set_alarmlevel(int) {
  return 0;
}
int hwkit_cp2526_intstate_get(void) {
  return 0;
}
int hwkit_i2c_cmd_set(int, int, int) {
  return 0;
}
int hwkit_i2c_cmd_get(int, int, int*) {
  return 0;
}
int hwkit_get_keyadc(void) {
  return 0;
}
int hwkit_set_watchdog(int) {
  return 0;
}
int hwkit_upgrade_n79e814(const char*) {
  return 0;
}

}  // extern "C"
