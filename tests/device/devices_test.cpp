#include "device/devices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tq::device;

TEST(DeviceTable, NamesCodesLimitEntriesAndRouting)
{
    const auto table = deviceTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, "TQ3301");
    EXPECT_EQ(table[0].code, 16);
    EXPECT_EQ(table[0].limitIndex, 0);
    EXPECT_EQ(table[0].switchBase, 0x001F);
    EXPECT_FALSE(table[0].usesSelect);
    EXPECT_EQ(table[1].name, "TQ3302");
    EXPECT_EQ(table[1].code, 17);
    EXPECT_EQ(table[1].limitIndex, 1);
    EXPECT_EQ(table[1].switchBase, 0x4000);
    EXPECT_TRUE(table[1].usesSelect);
    EXPECT_EQ(table[2].name, "TQ3303");
    EXPECT_EQ(table[2].code, 18);
    EXPECT_EQ(table[2].limitIndex, 2);
    EXPECT_EQ(table[2].switchBase, 0x1F00);
    EXPECT_FALSE(table[2].usesSelect);
}

TEST(DeviceTable, FindsByCodeAndExactName)
{
    for (const DeviceInfo &device : deviceTable()) {
        EXPECT_EQ(findDevice(device.code), &device);
        EXPECT_EQ(findDeviceByName(device.name), &device);
    }
    for (std::int16_t code : {0, 15, 19, -16, 0x1010}) {
        EXPECT_EQ(findDevice(code), nullptr) << code;
    }
    for (const char *text : {"", "tq3301", "TQ3301 ", " TQ3302", "TQ330", "TQ33033"}) {
        EXPECT_EQ(findDeviceByName(text), nullptr) << '"' << text << '"';
    }
}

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

TEST(ChannelMap, RegisterListOrderPerDevice)
{
    EXPECT_EQ(listOf(registerChannels(TQ3301)),
              (ChannelList{{"Temperature", 0}, {"Internal  Reference", 7}}));
    EXPECT_EQ(listOf(registerChannels(TQ3302)), (ChannelList{{"Temperature", 0},
                                                             {"Vin1", 3},
                                                             {"Internal  Reference", 7},
                                                             {"Vin2", 4},
                                                             {"Vin3", 1},
                                                             {"Vin4", 2}}));
    EXPECT_EQ(listOf(registerChannels(TQ3303)),
              (ChannelList{{"Temperature", 0}, {"Vin", 1}, {"Internal  Reference", 7}}));
    EXPECT_TRUE(registerChannels(0).empty());
    EXPECT_TRUE(registerChannels(19).empty());
}

TEST(ChannelMap, InputsInNameOrderWithTheirQuantities)
{
    EXPECT_TRUE(findDevice(TQ3301)->inputs.empty());
    EXPECT_EQ(listOf(findDevice(TQ3302)->inputs),
              (ChannelList{{"Vin1", 3}, {"Vin2", 4}, {"Vin3", 1}, {"Vin4", 2}}));
    EXPECT_EQ(listOf(findDevice(TQ3303)->inputs), (ChannelList{{"Vin", 1}}));
    for (const DeviceInfo &device : deviceTable()) {
        for (const Channel &channel : registerChannels(device.code)) {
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
    const auto &tq3302 = *tq::device::findDevice(tq::device::TQ3302);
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
