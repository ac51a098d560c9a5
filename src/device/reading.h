#pragma once

#include "devices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::device {

// Who produced a reading's code. Only a chip's conversion is a measurement; the other two are
// what the data line gives when nothing drives it, and never count as data.
enum class ReadingOrigin : std::uint8_t {
    Chip,      // the chip converted the channel and shifted its code out
    NoBoard,   // no board answers at the port, so nothing routed the chip to the lines
    SilentChip // the board answers but the chip does not drive its data line
};

// One channel read from a device: what was read, the ten bits the data line gave, when, and
// whether a chip produced them. Every consumer (screens, log, tool, server) takes readings of
// this type and asks it, never the code, whether it holds a measurement.
struct Reading {
    const DeviceInfo *device = nullptr; // the device that was selected and read
    Channel channel{};                  // the quantity read, at its address
    Code lineCode = 0;                  // the ten bits as the data line gave them
    double time = 0.0;                  // seconds on the program's clock when it was taken
    ReadingOrigin origin = ReadingOrigin::Chip;

    // True when a chip produced the code.
    bool measured() const { return origin == ReadingOrigin::Chip; }
    // The code when it is a measurement.
    std::optional<Code> code() const;
    // The value in the channel's unit when the reading is a measurement and the channel has a
    // conversion.
    std::optional<double> value() const;
};

// Why a reading holds no measurement, for the user: "no board answers", "the chip does not drive
// its data line"; empty for a measurement.
std::string_view unansweredReason(ReadingOrigin origin);

// The same with the device named: "no board answers", "TQ3302 does not drive its data line".
std::string unansweredText(const Reading &reading);

} // namespace tq::device
