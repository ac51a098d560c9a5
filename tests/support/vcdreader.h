#pragma once

#include "support/boardevents.h"

#include "sim/evalboard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::testsupport {

// One value change of a 1-bit wire.
struct VcdChange {
    std::int64_t time = 0;
    int signal = 0; // index into VcdFile::names
    char value = '0';
};

// A Value Change Dump as a reader sees it.
struct VcdFile {
    std::string timescale;            // "1us"
    std::vector<std::string> names;   // the wires, in declaration order
    std::vector<std::string> kinds;   // "wire" ...
    std::vector<int> widths;          // bits of each variable
    std::vector<VcdChange> changes;   // in file order
    std::vector<std::int64_t> stamps; // every time stamp, in file order
    bool endsWithStamp = false;       // the last item of the file is a time stamp

    // The index of the wire with this name, -1 when there is none.
    int signal(std::string_view name) const;
    // The changes of one wire, oldest first.
    std::vector<VcdChange> changesOf(std::string_view name) const;
    // The level of a wire at the end of the file ('x' when it never changed).
    char finalLevel(std::string_view name) const;
};

// Reads a VCD text as GTKWave would; throws std::runtime_error for anything a viewer would
// reject: a time stamp that goes back, a change for an undeclared identifier, a value other
// than 0, 1, x or z for a 1-bit wire, a change before the first time stamp.
VcdFile parseVcd(std::string_view text);

// Decodes the switch words, limit writes and channel reads carried by the board's lines in the
// capture, in the form of the simulated board's record (protocol errors included, with their own
// detail texts).
std::vector<sim::BoardEvent> decodeBoardEvents(const VcdFile &vcd);

// The events without the protocol errors.
std::vector<sim::BoardEvent> withoutErrors(const std::vector<sim::BoardEvent> &events);

} // namespace tq::testsupport
