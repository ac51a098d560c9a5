#include "chipdescription.h"

#include <array>

namespace tq::sim {

namespace {

// The TQ3302's four inputs: "Vin1" and "Vin2" at addresses 3 and 4, "Vin3" and "Vin4" at 1 and 2.
constexpr InputChannel kTq3302Inputs[] = {
    {3, Input::Tq3302Vin1, "Vin1", kOptionAin12},
    {4, Input::Tq3302Vin2, "Vin2", kOptionAin12},
    {1, Input::Tq3302Vin3, "Vin3", kOptionAin34},
    {2, Input::Tq3302Vin4, "Vin4", kOptionAin34},
};
// The TQ3303's one input "Vin" at address 1.
constexpr InputChannel kTq3303Inputs[] = {
    {1, Input::Tq3303Vin, "Vin", kOptionAin12},
};

// The board's chips in the order of Chip. The TQ3301 has no inputs; the TQ3303 always runs on
// the board's reference; only the TQ3302 has a select line.
const std::array<ChipDescription, 3> kChips = {{
    {Chip::TQ3301, "TQ3301", kRoutingTQ3301, false, kOptionRefTQ3301, {}},
    {Chip::TQ3302, "TQ3302", kRoutingTQ3302, true, kOptionRefTQ3302, kTq3302Inputs},
    {Chip::TQ3303, "TQ3303", kRoutingTQ3303, false, 0, kTq3303Inputs},
}};

} // namespace

bool ChipDescription::hasChannel(int address) const
{
    return address == kTemperatureAddress || address == kReferenceAddress ||
           inputAt(address) != nullptr;
}

const InputChannel *ChipDescription::inputAt(int address) const
{
    for (const InputChannel &channel : inputs) {
        if (channel.address == address)
            return &channel;
    }
    return nullptr;
}

const ChipDescription &chipDescription(Chip chip)
{
    return kChips.at(static_cast<std::size_t>(chip));
}

const char *chipName(Chip chip)
{
    const auto index = static_cast<std::size_t>(chip);
    return index < kChips.size() ? kChips[index].name : "?";
}

std::optional<Chip> chipFromName(std::string_view name)
{
    for (const ChipDescription &entry : kChips) {
        if (name == entry.name)
            return entry.chip;
    }
    return std::nullopt;
}

Chip inputChip(Input input)
{
    for (const ChipDescription &entry : kChips) {
        for (const InputChannel &channel : entry.inputs) {
            if (channel.input == input)
                return entry.chip;
        }
    }
    return Chip::TQ3302;
}

const char *inputName(Input input)
{
    for (const ChipDescription &entry : kChips) {
        for (const InputChannel &channel : entry.inputs) {
            if (channel.input == input)
                return channel.name;
        }
    }
    return "?";
}

} // namespace tq::sim
