/*
 * Builds the eight-byte command for a frame index: six bytes of address, function, coil and value,
 * then a checksum over those six.
 */
#include "rs485_frame.h"

namespace hwkit {

uint16_t ModbusCrc(const uint8_t* data, size_t len) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < len; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

Rs485Frame Rs485CommandFrame(int index) {
  constexpr uint8_t kStation = 1;
  constexpr uint8_t kWriteSingleCoil = 5;
  // Each coil has two neighbouring indexes, on first: index 4 is coil 2 on, index 5 is coil 2 off.
  const int coil = index / 2;
  const bool on = index % 2 == 0;
  Rs485Frame frame = {kStation,
                      kWriteSingleCoil,
                      0,
                      static_cast<uint8_t>(coil),
                      static_cast<uint8_t>(on ? 0xFF : 0x00),
                      0,
                      0,
                      0};
  const uint16_t crc = ModbusCrc(frame.data(), 6);
  // Modbus RTU sends the CRC low byte first, unlike its other 16-bit fields.
  frame[6] = static_cast<uint8_t>(crc & 0xFF);
  frame[7] = static_cast<uint8_t>(crc >> 8);
  return frame;
}

}  // namespace hwkit
