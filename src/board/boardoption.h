#pragma once

#include "port/portlibrary.h"
#include "port/ppdevport.h"
#include "sim/bench.h"
#include "sim/environment.h"
#include "sim/evalboard.h"

#include <memory>
#include <optional>
#include <string>

namespace tq::board {

// The --board option shared by both programs: "auto", "sim[:key=value,...]" or
// "ppdev[:/dev/parportN]". sim keys: temp (°C), vin1..vin4 (TQ3302 inputs), vin (TQ3303 input),
// board (present or absent: the port with no board on it), and the faults: missing (a chip off
// the board, once per chip), noise (rms millivolts on every input conversion, 0 to
// sim::Bench::kMaxNoiseMillivolts) and readback (free or stuck: the switch's read-back line low).
struct BoardOption {
    enum class Kind { Auto, Simulated, Ppdev };
    Kind kind = Kind::Auto;
    std::string devicePath;               // Ppdev: the device, "/dev/parport0" unless given
    sim::EnvironmentSettings simSettings; // Simulated: the values fixed after "sim:"
    bool simBoardAbsent = false;          // Simulated: "board=absent"
    sim::BoardFaults simFaults;           // Simulated: the faults given
};

// An opened backend and, for the simulated board, its bench. The bench refers to the port and
// is destroyed first.
struct OpenedBoard {
    std::unique_ptr<port::PortLibrary> port;
    std::unique_ptr<sim::Bench> bench; // null for a real port
};

// Reads the option text; on a malformed text returns nullopt and puts the reason in *error.
std::optional<BoardOption> parseBoardOption(const std::string &text, std::string *error);

// Makes the backend that the option names; "auto" takes ppdev when /dev/parport0 exists and the
// simulated board otherwise.
OpenedBoard openBoard(const BoardOption &option);
// The same with the /dev, /proc and /sys roots of the ppdev backend given (tests), and where the
// ppdev backend's notes go: standard error, one line each, when notes is empty.
OpenedBoard openBoard(const BoardOption &option, const port::PpdevRoots &roots,
                      port::PpdevPort::NoteSink notes = {});

// The usage text of the option, for help and error messages.
inline constexpr const char *kBoardOptionUsage =
    "auto | sim[:temp=C,vin1=V,vin2=V,vin3=V,vin4=V,vin=V,board=absent,missing=CHIP,noise=MV,"
    "readback=stuck] | ppdev[:/dev/parportN]";
// The help texts' words for the option: its forms, the simulated board's keys, what "auto" picks.
inline constexpr const char *kBoardOptionHelp =
    "auto | sim[:KEY=VALUE,...] | ppdev[:/dev/parportN]\n"
    "sim keys: temp=C, vin1=V .. vin4=V, vin=V, board=absent, missing=CHIP, noise=MV, "
    "readback=stuck\n"
    "(default auto: ppdev when /dev/parport0 exists, else sim)";

} // namespace tq::board
