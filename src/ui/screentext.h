#pragma once

#include <string_view>

namespace tq::device {
struct Channel;
struct DeviceInfo;
struct SwitchOption;
} // namespace tq::device

namespace tq::ui {

// The texts the screens show for what the device description holds: the register list's
// captions and the register information of each entry, the captions of each device's chart and
// the setup dialog's box of each board option. Rows are found by the description's own names
// (channel key, device name, option key); a lookup that finds no row throws std::out_of_range.

// What a register-list entry shows.
struct EntryText {
    std::string_view caption; // in the register list: "Temperature (10 Bit)", "Vin1"
    std::string_view type;    // the register information's type: "Temperature", "ADC Value"
    std::string_view address; // the register information's address: "0", "7", the input's
                              // number (not always the address read)
};

// How the "Visual Display" tab captions a device's chart.
struct ChartText {
    std::string_view title;        // "TQ3302 Temperature"
    std::string_view valueCaption; // the voltage axis caption; empty for none
    bool namesInputs;              // the legend slots after the first two name the inputs
};

// A board option's box in the setup dialog.
struct OptionText {
    std::string_view caption; // "Enable Ain1/Ain2"
    std::string_view control; // the box's object name, by which tests and screen readers find it
};

// The texts of the over-temperature limit's entry (entry 0).
const EntryText &limitEntryText();
// The texts of a channel's entry in the register list.
const EntryText &entryText(const device::Channel &channel);
// The captions of a device's chart.
const ChartText &chartText(const device::DeviceInfo &device);
// The setup dialog's box of a board option.
const OptionText &optionText(const device::SwitchOption &option);

} // namespace tq::ui
