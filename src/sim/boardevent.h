#pragma once

#include "chipdescription.h"

#include <cstdint>
#include <string>

namespace tq::sim {

// "0x" and the value in upper-case hexadecimal, at least `digits` digits (the record's texts).
std::string hex(unsigned value, int digits);

// One thing the board decoded from the lines.
struct BoardEvent {
    enum class Kind { SwitchWord, LimitWrite, ChannelRead, ProtocolError };
    Kind kind = Kind::SwitchWord;
    std::uint16_t switchWord = 0; // SwitchWord: the word latched
    Chip chip = Chip::TQ3301;     // LimitWrite, ChannelRead: the chip that took it
    int value = 0;                // LimitWrite: the limit code; ChannelRead: the channel address
    int code = 0;                 // ChannelRead: the 10-bit code shifted out
    std::string detail;           // ProtocolError: what was wrong

    bool operator==(const BoardEvent &) const = default;
};

} // namespace tq::sim
