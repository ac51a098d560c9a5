// The simulated board fed any sequence of register writes and reads: it never fails, its record
// stays within its bound and holds only well-formed events, every switch frame closed after a
// count of clocks other than 16 lands on the record as a protocol error, and a frame of 16
// clocks latches the word that was shifted in unless a slip in the order of its lines makes the
// board discard it, which also lands on the record as a protocol error.

#include "fuzzcheck.h"

#include "sim/evalboard.h"

namespace {

using tq::fuzz::require;
using tq::sim::BoardEvent;

constexpr std::uint8_t kSwitchClock = 0x10;
constexpr std::uint8_t kSwitchFrame = 0x20;
constexpr std::uint8_t kSwitchDataOut = 0x02; // control bit, inverted at the connector

bool wellFormed(const BoardEvent &event)
{
    switch (event.kind) {
    case BoardEvent::Kind::SwitchWord:
        return true;
    case BoardEvent::Kind::LimitWrite:
        return event.value >= 0 && event.value <= 255;
    case BoardEvent::Kind::ChannelRead:
        return event.value >= 0 && event.value <= 255 && event.code >= 0 && event.code <= 1023;
    case BoardEvent::Kind::ProtocolError:
        return !event.detail.empty();
    }
    return false;
}

// The switch as the board's description tells it, followed alongside the board.
struct SwitchModel {
    std::uint8_t data = 0;
    std::uint8_t control = 0;
    int bits = 0;
    std::uint16_t shifted = 0;

    // A data register write; checks the board after it.
    void dataWritten(std::uint8_t value, const tq::sim::EvalBoard &board, std::uint16_t before)
    {
        const std::uint8_t old = data;
        data = value;
        if ((old & kSwitchClock) && !(value & kSwitchClock) && !(old & kSwitchFrame)) {
            shifted =
                static_cast<std::uint16_t>((shifted << 1) | ((control & kSwitchDataOut) ? 0 : 1));
            ++bits;
        }
        if ((old & kSwitchFrame) && !(value & kSwitchFrame)) {
            bits = 0;
            shifted = 0;
        } else if (!(old & kSwitchFrame) && (value & kSwitchFrame)) {
            closeFrame(board, before);
        }
    }

    void closeFrame(const tq::sim::EvalBoard &board, std::uint16_t before)
    {
        const std::vector<BoardEvent> &record = board.record();
        if (bits == 16 && board.latchedSwitchWord() != shifted) {
            // A frame of 16 clocks with a slip in the order of its lines is discarded.
            require(board.latchedSwitchWord() == before, "a discarded frame latches nothing");
            require(!record.empty() && record.back().kind == BoardEvent::Kind::ProtocolError,
                    "a discarded frame of 16 clocks is a protocol error");
        } else if (bits == 16) {
            BoardEvent latched;
            latched.switchWord = shifted;
            require(!record.empty() && (record.back().kind == BoardEvent::Kind::ProtocolError ||
                                        record.back() == latched),
                    "the word latched is on the record");
        } else {
            require(board.latchedSwitchWord() == before,
                    "a frame of other than 16 latches nothing");
            if (bits != 0) {
                require(!record.empty() && record.back().kind == BoardEvent::Kind::ProtocolError,
                        "a frame of other than 16 clocks is a protocol error");
            }
        }
        bits = 0;
        shifted = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tq::fuzz::Bytes bytes(data, size);
    tq::sim::EvalBoard board(tq::sim::Environment({}, [] { return 0.0; }));
    const std::size_t limit = 16 + bytes.take<std::uint8_t>();
    board.setRecordLimit(limit);
    SwitchModel model;
    while (bytes.more()) {
        const auto op = bytes.take<std::uint8_t>();
        const auto value = bytes.take<std::uint8_t>();
        const int offset = (op & 0x7F) % 5 - 1; // -1..3: the three registers and two others
        if (op & 0x80) {
            const std::uint8_t read = board.read(offset);
            if (offset == 1) {
                require((read & 0xCF) == 0xCF, "status bits without a line read as idle");
            }
            continue;
        }
        const std::uint16_t before = board.latchedSwitchWord();
        board.write(offset, value);
        if (offset == 0) {
            model.dataWritten(value, board, before);
        } else if (offset == 2) {
            model.control = value;
        }
        require(board.record().size() <= limit, "the record stays within its bound");
    }
    for (const BoardEvent &event : board.record()) {
        require(wellFormed(event), "every event on the record is well formed", event.detail);
    }
    return 0;
}
