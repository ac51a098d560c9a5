#include "device/devices.h"
#include "support/devicenames.h"

#include "sim/chipdescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <string>
#include <utility>
#include <vector>

namespace {

using tq::testsupport::kTq3301;
using tq::testsupport::kTq3302;
using tq::testsupport::kTq3303;

using namespace tq::device;

// Name and address of each channel, in the register list's order.
using ChannelList = std::vector<std::pair<std::string, int>>;

ChannelList listOf(std::span<const Channel> channels)
{
    ChannelList out;
    for (const Channel &channel : channels) {
        out.emplace_back(channel.name, channel.address);
    }
    return out;
}

// The device description against the simulated board's own wiring (its constants, pinned by
// hand in the board's tests): the same chips in the same order, each routed by the same switch
// bits, framed by the select line where the board frames it, with the inputs the board has at
// the addresses it answers them at. A wrong entry on either side fails here.
TEST(DeviceTable, AgreesWithTheSimulatedBoardsWiring)
{
    const auto table = deviceTable();
    ASSERT_EQ(table.size(), std::size(tq::sim::kBoardChips));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const tq::sim::ChipDescription &chip = tq::sim::chipDescription(tq::sim::kBoardChips[i]);
        const DeviceInfo &device = table[i];
        SCOPED_TRACE(chip.name);
        EXPECT_EQ(device.name, chip.name);
        EXPECT_EQ(device.switchBase, chip.routing);
        EXPECT_EQ(device.transfer == Transfer::Selected, chip.hasSelect);
        ChannelList boardInputs;
        for (const tq::sim::InputChannel &input : chip.inputs) {
            boardInputs.emplace_back(input.name, input.address);
        }
        EXPECT_EQ(listOf(device.inputs), boardInputs);
        // Every channel of the register list is one the board answers; the two it always has
        // are there.
        std::vector<int> addresses;
        for (const Channel &channel : device.registerList) {
            EXPECT_TRUE(chip.hasChannel(channel.address)) << channel.name;
            addresses.push_back(channel.address);
        }
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), tq::sim::kTemperatureAddress), 1);
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), tq::sim::kReferenceAddress), 1);
        EXPECT_EQ(addresses.size(), chip.inputs.size() + 2);
    }
}

// What the program takes from the table: the start-up's order (the TQ3301 last, so that it stays
// selected), the options on after the start-up, the sizes, and the names for messages.
TEST(DeviceTable, WhatTheStartUpAndTheMessagesTakeFromIt)
{
    std::vector<std::string_view> order;
    for (const DeviceInfo *device : startupOrder()) {
        order.push_back(device->name);
    }
    EXPECT_EQ(order, (std::vector<std::string_view>{"TQ3303", "TQ3302", "TQ3301"}));
    EXPECT_EQ(&startDevice(), &kTq3301);
    EXPECT_EQ(kDefaultSwitchOptions, 0xA060);
    EXPECT_EQ(kDefaultLimitCode, 153);
    EXPECT_EQ(kDeviceCount, 3u);
    EXPECT_EQ(kMostInputs, 4u);
    EXPECT_EQ(kMostChannels, 6u);
    EXPECT_EQ(kMostLogColumns, 5u);
    EXPECT_EQ(deviceNamesText(), "TQ3301, TQ3302 or TQ3303");
    for (std::size_t i = 0; i < deviceTable().size(); ++i) {
        EXPECT_EQ(tableIndex(deviceTable()[i]), i);
    }
}

TEST(DeviceTable, FindsByExactName)
{
    for (const DeviceInfo &device : deviceTable()) {
        EXPECT_EQ(findDeviceByName(device.name), &device);
    }
    for (const char *text : {"", "tq3301", "TQ3301 ", " TQ3302", "TQ330", "TQ33033"}) {
        EXPECT_EQ(findDeviceByName(text), nullptr) << '"' << text << '"';
    }
}

TEST(ChannelMap, RegisterListOrderPerDevice)
{
    EXPECT_EQ(listOf(kTq3301.registerList),
              (ChannelList{{"Temperature", 0}, {"Internal  Reference", 7}}));
    EXPECT_EQ(listOf(kTq3302.registerList), (ChannelList{{"Temperature", 0},
                                                         {"Vin1", 3},
                                                         {"Internal  Reference", 7},
                                                         {"Vin2", 4},
                                                         {"Vin3", 1},
                                                         {"Vin4", 2}}));
    EXPECT_EQ(listOf(kTq3303.registerList),
              (ChannelList{{"Temperature", 0}, {"Vin", 1}, {"Internal  Reference", 7}}));
}

TEST(ChannelMap, InputsInNameOrderWithTheirQuantities)
{
    EXPECT_TRUE(kTq3301.inputs.empty());
    EXPECT_EQ(listOf(kTq3302.inputs),
              (ChannelList{{"Vin1", 3}, {"Vin2", 4}, {"Vin3", 1}, {"Vin4", 2}}));
    EXPECT_EQ(listOf(kTq3303.inputs), (ChannelList{{"Vin", 1}}));
    for (const DeviceInfo &device : deviceTable()) {
        for (const Channel &channel : device.registerList) {
            const Quantity expected = channel.address == 0   ? Quantity::Temperature
                                      : channel.address == 7 ? Quantity::Reference
                                                             : Quantity::Input;
            EXPECT_EQ(channel.quantity, expected) << channel.name;
        }
    }
}

} // namespace

namespace {

// How each quantity's codes read: degrees = code / 4 - 103, volts = code x 2.5 / 1024, the
// reference in codes; every one over the 1,024 codes of the converter.
TEST(ChannelMap, CodeScaleOfEachQuantity)
{
    const auto &tq3302 = *(&tq::testsupport::kTq3302);
    const auto temperature = tq::device::codeScale(*tq::device::findChannel(tq3302, 0));
    EXPECT_EQ(temperature.step, 0.25);
    EXPECT_EQ(temperature.offset, -103.0);
    EXPECT_EQ(temperature.codes, 1024);
    const auto vin1 = tq::device::codeScale(*tq::device::findChannel(tq3302, 3));
    EXPECT_EQ(vin1.step, 0.00244140625);
    EXPECT_EQ(vin1.offset, 0.0);
    EXPECT_EQ(vin1.valueOf(512), 1.25);
    const auto reference = tq::device::codeScale(*tq::device::findChannel(tq3302, 7));
    EXPECT_EQ(reference.step, 1.0);
    EXPECT_EQ(reference.offset, 0.0);
    EXPECT_EQ(reference.codes, 1024);
}

} // namespace
