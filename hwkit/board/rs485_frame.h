// The RS-485 command frames: Modbus RTU "write single coil" to station 1.
#ifndef HWKIT_BOARD_RS485_FRAME_H_
#define HWKIT_BOARD_RS485_FRAME_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace hwkit {

inline constexpr int kRs485Frames = 8;
using Rs485Frame = std::array<uint8_t, 8>;

// The standard Modbus CRC-16 (reflected 0xA001, preset 0xFFFF).
uint16_t ModbusCrc(const uint8_t* data, size_t len);

// Frame 2c switches coil c (0..3) on, frame 2c + 1 off; index 0..7.
Rs485Frame Rs485CommandFrame(int index);

}  // namespace hwkit

#endif  // HWKIT_BOARD_RS485_FRAME_H_
