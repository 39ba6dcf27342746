// ipcsend: sends one bus message, or prints the messages sent to an id.
//   ipcsend [--from ID] DEST MSGID [PARAM1 [PARAM2 [TEXT]]]
//   ipcsend --listen ID [--count N]
// Numbers may be decimal or 0x-prefixed hexadecimal; TEXT is sent with its
// terminating zero byte, as the unit's processes send texts.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "msgbus.h"

namespace {

// A 32-bit value, signed or unsigned (0xFFFFFFFF is -1 on the wire). long long
// holds the whole range on every target; long has only 32 bits on the board.
bool ParseNumber(const char* text, long long* out) {
  char* end = nullptr;
  errno = 0;
  long long value = strtoll(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || value < INT_MIN || value > UINT_MAX) {
    fprintf(stderr, "ipcsend: not a number: %s\n", text);
    return false;
  }
  *out = value;
  return true;
}

int Usage() {
  fprintf(stderr,
          "usage: ipcsend [--from ID] DEST MSGID [PARAM1 [PARAM2 [TEXT]]]\n"
          "       ipcsend --listen ID [--count N]\n");
  return 2;
}

std::atomic<long long> g_remaining{-1};

void PrintMessage(IPC_MSG* msg, void*) {
  int payload = msg->len - IPC_HEADER_LEN;
  printf("from %d id 0x%x param1 %d param2 %d len %d", msg->from, msg->id, msg->param1, msg->param2,
         msg->len);
  if (payload > 0) {
    printf(" data");
    for (int i = 0; i < payload; ++i) printf(" %02x", static_cast<unsigned char>(msg->data[i]));
  }
  printf("\n");
  fflush(stdout);
  if (g_remaining > 0 && --g_remaining == 0) set_quitflag(1);
}

int Listen(int argc, char** argv) {
  long long id = 0;
  if (argc < 3 || !ParseNumber(argv[2], &id)) return Usage();
  if (argc == 5 && strcmp(argv[3], "--count") == 0) {
    long long count;
    if (!ParseNumber(argv[4], &count) || count < 1) return Usage();
    g_remaining = count;
  } else if (argc != 3) {
    return Usage();
  }
  ipc_register(static_cast<int>(id));
  if (ipc_run(PrintMessage, nullptr) != 0) {
    fprintf(stderr, "ipcsend: cannot listen as %lld\n", id);
    return 1;
  }
  while (get_quitflag() == 0) usleep(10 * 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "--listen") == 0) return Listen(argc, argv);
  int arg = 1;
  long long from = IPC_ID_DEBUG;
  if (argc >= 3 && strcmp(argv[1], "--from") == 0) {
    if (!ParseNumber(argv[2], &from)) return Usage();
    arg = 3;
  }
  if (argc - arg < 2 || argc - arg > 5) return Usage();
  int count = argc - arg;  // DEST MSGID [PARAM1 [PARAM2 [TEXT]]]
  long long values[4] = {0, 0, 0, 0};
  for (int i = 0; i < count && i < 4; ++i) {
    if (!ParseNumber(argv[arg + i], &values[i])) return Usage();
  }
  const char* text = count == 5 ? argv[arg + 4] : nullptr;
  ipc_register(static_cast<int>(from));
  int data_len = text != nullptr ? static_cast<int>(strlen(text)) + 1 : 0;
  int result = ipc_send(static_cast<int>(values[0]), static_cast<int>(values[1]),
                        static_cast<int>(values[2]), static_cast<int>(values[3]), text, data_len);
  if (result != 0) fprintf(stderr, "ipcsend: send to %lld failed (%d)\n", values[0], result);
  return result == 0 ? 0 : 1;
}
