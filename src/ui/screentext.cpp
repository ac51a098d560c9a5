#include "screentext.h"

#include "device/devices.h"

#include <array>
#include <stdexcept>
#include <string>

namespace tq::ui {

namespace {

struct ChannelRow {
    std::string_view key; // the channel's key in the device description
    EntryText text;
};

struct DeviceRow {
    std::string_view name; // the device's name in the device description
    ChartText text;
};

struct OptionRow {
    std::string_view key; // the option's key in the device description
    OptionText text;
};

constexpr EntryText kLimitEntry{
    .caption = "Over Temp. Limit", .type = "Over Temp Limit", .address = "None"};

// Every channel of every device; an input's address text is its number in its name.
constexpr std::array<ChannelRow, 7> kChannels{{
    {.key = "temperature",
     .text = {.caption = "Temperature (10 Bit)", .type = "Temperature", .address = "0"}},
    {.key = "reference",
     .text = {.caption = "Internal  Reference", .type = "Internal Ref", .address = "7"}},
    {.key = "vin1", .text = {.caption = "Vin1", .type = "ADC Value", .address = "1"}},
    {.key = "vin2", .text = {.caption = "Vin2", .type = "ADC Value", .address = "2"}},
    {.key = "vin3", .text = {.caption = "Vin3", .type = "ADC Value", .address = "3"}},
    {.key = "vin4", .text = {.caption = "Vin4", .type = "ADC Value", .address = "4"}},
    {.key = "vin", .text = {.caption = "Vin", .type = "ADC Value", .address = "1"}},
}};

constexpr std::array<DeviceRow, 3> kCharts{{
    {.name = "TQ3301",
     .text = {.title = "TQ3301 Temperature", .valueCaption = "", .namesInputs = false}},
    {.name = "TQ3302",
     .text = {.title = "TQ3302 Temperature",
              .valueCaption = "TQ3302 Voltage",
              .namesInputs = true}},
    {.name = "TQ3303",
     .text = {.title = "TQ3303 Temperature",
              .valueCaption = "TQ3303 Voltage",
              .namesInputs = false}},
}};

// The box of Ain1/Ain2 is named "chkAin34" and that of Ain3/Ain4 "chkAin12".
constexpr std::array<OptionRow, 4> kOptions{{
    {.key = "ain12", .text = {.caption = "Enable Ain1/Ain2", .control = "chkAin34"}},
    {.key = "ain34", .text = {.caption = "Enable Ain3/Ain4", .control = "chkAin12"}},
    {.key = "ref3301",
     .text = {.caption = "Enable TQ3301 External 2.5V Ref.", .control = "chk3301Ref"}},
    {.key = "ref3302",
     .text = {.caption = "Enable TQ3302 External 2.5V Ref.", .control = "chk3302Ref"}},
}};

// The text of the row whose name is key; a missing row is a gap in this table, reported loudly.
template <typename Row, std::size_t N, typename Name>
const auto &find(const std::array<Row, N> &rows, Name name, std::string_view key,
                 std::string_view what)
{
    for (const Row &row : rows) {
        if (row.*name == key) {
            return row.text;
        }
    }
    throw std::out_of_range("no screen text for " + std::string(what) + " \"" + std::string(key) +
                            "\"");
}

} // namespace

const EntryText &limitEntryText()
{
    return kLimitEntry;
}

const EntryText &entryText(const device::Channel &channel)
{
    return find(kChannels, &ChannelRow::key, channel.key, "channel");
}

const ChartText &chartText(const device::DeviceInfo &device)
{
    return find(kCharts, &DeviceRow::name, device.name, "device");
}

const OptionText &optionText(const device::SwitchOption &option)
{
    return find(kOptions, &OptionRow::key, option.key, "board option");
}

} // namespace tq::ui
