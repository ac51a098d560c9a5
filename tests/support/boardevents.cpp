/*
 * Lets gtest print board events and chips readably in failure messages, and builds the expected
 * events tests compare with the board's record. Each builder sets the kind and only the fields
 * that kind uses. The two start-up functions assemble builder output into the sequences expected
 * right after start-up.
 */
#include "boardevents.h"

#include <ios>

namespace tq::sim {

void PrintTo(const BoardEvent &event, std::ostream *out)
{
    switch (event.kind) {
    case BoardEvent::Kind::SwitchWord: {
        // Saves the stream's format flags so that hex and uppercase end with this event instead of
        // changing how later numbers on the same stream print.
        const std::ios_base::fmtflags flags = out->flags();
        *out << "SwitchWord(0x" << std::hex << std::uppercase << event.switchWord << ")";
        out->flags(flags);
        break;
    }
    case BoardEvent::Kind::LimitWrite:
        *out << "LimitWrite(" << chipName(event.chip) << ", " << event.value << ")";
        break;
    case BoardEvent::Kind::ChannelRead:
        *out << "ChannelRead(" << chipName(event.chip) << ", address " << event.value << ", code "
             << event.code << ")";
        break;
    case BoardEvent::Kind::ProtocolError:
        *out << "ProtocolError(" << event.detail << ")";
        break;
    }
}

void PrintTo(Chip chip, std::ostream *out)
{
    *out << chipName(chip);
}

} // namespace tq::sim

namespace tq::testsupport {

sim::BoardEvent switchWord(std::uint16_t word)
{
    sim::BoardEvent event;
    event.kind = sim::BoardEvent::Kind::SwitchWord;
    event.switchWord = word;
    return event;
}

sim::BoardEvent limitWrite(sim::Chip chip, int code)
{
    sim::BoardEvent event;
    event.kind = sim::BoardEvent::Kind::LimitWrite;
    event.chip = chip;
    event.value = code;
    return event;
}

sim::BoardEvent channelRead(sim::Chip chip, int address, int code)
{
    sim::BoardEvent event;
    event.kind = sim::BoardEvent::Kind::ChannelRead;
    event.chip = chip;
    // For a read, value carries the channel address and code carries the result, so a test can
    // compare a read with one event.
    event.value = address;
    event.code = code;
    return event;
}

std::vector<sim::BoardEvent> startUpRecord()
{
    using sim::Chip;
    // Each limit write follows the switch word that routed its chip, for example 0xBF60 and then
    // TQ3303.
    return {switchWord(0xBF60), limitWrite(Chip::TQ3303, 153),
            switchWord(0xE060), limitWrite(Chip::TQ3302, 153),
            switchWord(0xA07F), limitWrite(Chip::TQ3301, 153)};
}

std::vector<sim::BoardEvent> toolStartUpRecord()
{
    return {switchWord(0xBF60), switchWord(0xE060), switchWord(0xA07F)};
}

} // namespace tq::testsupport
