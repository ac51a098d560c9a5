#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::device {

// Whether a board answers at the port, as the switch words show it. The board's switch shifts
// out the word it held while it takes the next one, so from the second switch word of a run on,
// the 16 bits read back must be the word sent before. The first word of a run is not judged: the
// switch then holds whatever it powered up with or kept from an earlier run.
struct BoardAnswer {
    bool checked = false;       // a read-back has been compared
    bool answers = true;        // the last read-back compared was the word expected
    std::uint16_t expected = 0; // the last word compared against: the word sent before
    std::uint16_t readBack = 0; // what the switch shifted out instead (or as well)

    bool operator==(const BoardAnswer &) const = default;
};

// A switch word as four upper-case hexadecimal digits ("BF60", "00FF").
std::string switchWordText(std::uint16_t word);

// The last comparison: "switch read back FFFF, expected E060".
std::string switchAnswerDetail(const BoardAnswer &answer);

// "No board answers at WHERE: switch read back FFFF, expected E060"; empty while the board
// answers.
std::string noAnswerText(const BoardAnswer &answer, const std::string &where);

// "TQ3302 does not drive its data line: temperature code 1023 (152.75 °C is above what the chip
// measures)": a chip that reads full scale while the board answers.
std::string notDrivenText(std::string_view device);

} // namespace tq::device
