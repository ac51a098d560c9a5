#pragma once

#include <cstdint>

namespace tq::port {

// Where the evaluation board's serial lines sit on the port's registers: one bit each. The
// connector shows the data register's bits and the status register's bits 4 and 5 as they are;
// it inverts the control register's bits 0 and 1 (the standard PC port).
namespace boardlines {

// Data register: the sensors' lines and the switch's clock and frame.
inline constexpr std::uint8_t kSensorDataOut = 0x01; // bit 0: a bit to the sensor
inline constexpr std::uint8_t kSensorWrite = 0x02;   // bit 1: low while a word is written
inline constexpr std::uint8_t kSensorPulse = 0x04;   // bit 2: a low pulse closes a word or read
inline constexpr std::uint8_t kSensorClock = 0x08;   // bit 3: the sensors' clock
inline constexpr std::uint8_t kSwitchClock = 0x10;   // bit 4: the switch's clock
inline constexpr std::uint8_t kSwitchFrame = 0x20;   // bit 5: low for a whole switch word

// Control register (inverted at the connector).
inline constexpr std::uint8_t kSensorSelect = 0x01;  // bit 0: 1 selects the TQ3302
inline constexpr std::uint8_t kSwitchDataOut = 0x02; // bit 1: the switch word's bit, inverted

// Status register.
inline constexpr std::uint8_t kSensorDataIn = 0x10; // bit 4: a bit from the sensor
inline constexpr std::uint8_t kSwitchDataIn = 0x20; // bit 5: a bit from the switch

} // namespace boardlines

// The base I/O address of the first parallel port on a PC (LPT1).
inline constexpr std::uint16_t kFirstPortBase = 0x378;

} // namespace tq::port
