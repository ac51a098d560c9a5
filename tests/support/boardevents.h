#pragma once

#include "sim/evalboard.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace tq::sim {

// How a test failure shows a board event: "SwitchWord(0xBF60)", "LimitWrite(TQ3301, 153)",
// "ChannelRead(TQ3302, address 3, code 512)", "ProtocolError(detail)".
void PrintTo(const BoardEvent &event, std::ostream *out);
// How a test failure shows a chip: its name.
void PrintTo(Chip chip, std::ostream *out);

} // namespace tq::sim

namespace tq::testsupport {

// The switch word latched.
sim::BoardEvent switchWord(std::uint16_t word);
// A limit code written to chip.
sim::BoardEvent limitWrite(sim::Chip chip, int code);
// Channel address of chip read, giving code.
sim::BoardEvent channelRead(sim::Chip chip, int address, int code);
// What the program's start-up leaves in the board's record: each chip routed in turn, TQ3303
// first, and its limit set to 153.
std::vector<sim::BoardEvent> startUpRecord();
// What the command-line tool's start-up leaves: the same switch words and no limit, so the chips
// keep the limits they hold.
std::vector<sim::BoardEvent> toolStartUpRecord();

} // namespace tq::testsupport
