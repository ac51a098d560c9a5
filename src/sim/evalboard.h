#pragma once

#include "environment.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tq::sim {

enum class Chip { TQ3301, TQ3302, TQ3303 };

// The chip's name as the program shows it ("TQ3301" ...).
const char *chipName(Chip chip);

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

// The evaluation board at the connector: the analog switch and the three chips, decoded from
// the levels of the port's lines. It sees only byte writes and reads of the three registers.
class EvalBoard {
public:
    // The internal reference channel's fixed code.
    static constexpr int kReferenceCode = 0; // set by the implementation, documented there

    explicit EvalBoard(Environment environment = Environment());

    // A byte written to the register at offset 0 (data), 1 (status) or 2 (control).
    void write(int offset, std::uint8_t value);
    // A byte read from the register at offset 0, 1 or 2 (status carries the input lines).
    std::uint8_t read(int offset);

    // Everything decoded so far, in order.
    const std::vector<BoardEvent> &record() const;
    // Forgets the record.
    void clearRecord();
    // The switch words latched so far, oldest first.
    std::vector<std::uint16_t> switchWords() const;
    // The limit writes so far (chip and code), oldest first.
    std::vector<BoardEvent> limitWrites() const;
    // The channel reads so far, oldest first.
    std::vector<BoardEvent> channelReads() const;
    // The protocol errors so far, oldest first.
    std::vector<BoardEvent> protocolErrors() const;

    // The word the switch holds now (0 until the first word is latched).
    std::uint16_t latchedSwitchWord() const;
    // The last limit code the chip received; -1 before any.
    int limitCode(Chip chip) const;
    // The surroundings that the chips measure.
    Environment &environment();
};

} // namespace tq::sim
