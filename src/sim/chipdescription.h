#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tq::sim {

// The three sensor chips on the board.
enum class Chip { TQ3301, TQ3302, TQ3303 };

// Every chip, in the order the board names them.
inline constexpr Chip kBoardChips[] = {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303};

// An analog input of the board, by the name the program shows.
enum class Input { Tq3302Vin1, Tq3302Vin2, Tq3302Vin3, Tq3302Vin4, Tq3303Vin };

// Every input, TQ3302's first.
inline constexpr Input kInputs[] = {Input::Tq3302Vin1, Input::Tq3302Vin2, Input::Tq3302Vin3,
                                    Input::Tq3302Vin4, Input::Tq3303Vin};

// Channel addresses that every chip has: the temperature and the internal reference.
inline constexpr int kTemperatureAddress = 0;
inline constexpr int kReferenceAddress = 7;

// Switch word bits that route the lines to each chip: a chip hears the lines while all of its
// bits are set in the latched word.
inline constexpr std::uint16_t kRoutingTQ3301 = 0x001F;
inline constexpr std::uint16_t kRoutingTQ3302 = 0x4000;
inline constexpr std::uint16_t kRoutingTQ3303 = 0x1F00;
// Switch word options: 0x0020 and 0x0040 put the TQ3301's and the TQ3302's converter on the
// board's 2.5 V reference; 0x2000 powers "Vin1", "Vin2" (TQ3302) and "Vin" (TQ3303); 0x8000
// powers "Vin3" and "Vin4" (TQ3302).
inline constexpr std::uint16_t kOptionRefTQ3301 = 0x0020;
inline constexpr std::uint16_t kOptionRefTQ3302 = 0x0040;
inline constexpr std::uint16_t kOptionAin12 = 0x2000;
inline constexpr std::uint16_t kOptionAin34 = 0x8000;

// One analog input channel of a chip: the address it is read at, the board input it measures,
// the name the program shows for it and the switch option that powers it.
struct InputChannel {
    int address;
    Input input;
    const char *name;
    std::uint16_t powerOption;
};

// What sets one chip apart from the others on the board. Every chip has the temperature at
// address 0 and the internal reference at address 7; its inputs add the other addresses.
struct ChipDescription {
    Chip chip;
    const char *name;              // as the program shows it ("TQ3301" ...)
    std::uint16_t routing;         // its routing bits in the switch word
    bool hasSelect;                // framed only while its select line is set as well
    std::uint16_t referenceOption; // option that puts it on the board's reference; 0: always on
    std::span<const InputChannel> inputs;

    // Whether the chip has a channel at this address.
    bool hasChannel(int address) const;
    // The input channel read at this address; nullptr for the temperature, the reference and
    // addresses the chip lacks.
    const InputChannel *inputAt(int address) const;
};

// The table entry of a chip.
const ChipDescription &chipDescription(Chip chip);
// The chip's name as the program shows it ("TQ3301" ...).
const char *chipName(Chip chip);
// The chip of a name ("TQ3301", "TQ3302", "TQ3303"); nullopt for any other text.
std::optional<Chip> chipFromName(std::string_view name);
// The chip that measures the input.
Chip inputChip(Input input);
// The input's name: "Vin1".."Vin4" for the TQ3302, "Vin" for the TQ3303.
const char *inputName(Input input);

} // namespace tq::sim
