#include "ui/screentext.h"

#include "device/devices.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace tq::ui {
namespace {

// Every channel a device shows in its register list has an entry caption, a type and an address.
TEST(ScreenText, EveryChannelOfEveryDeviceHasItsEntryTexts)
{
    for (const device::DeviceInfo &device : device::deviceTable()) {
        for (const device::Channel &channel : device.registerList) {
            SCOPED_TRACE(std::string(device.name) + " " + std::string(channel.key));
            const EntryText *text = nullptr;
            ASSERT_NO_THROW(text = &entryText(channel));
            EXPECT_FALSE(text->caption.empty());
            EXPECT_FALSE(text->type.empty());
            EXPECT_FALSE(text->address.empty());
        }
    }
}

TEST(ScreenText, EveryDeviceHasItsChartTitle)
{
    for (const device::DeviceInfo &device : device::deviceTable()) {
        SCOPED_TRACE(std::string(device.name));
        const ChartText *text = nullptr;
        ASSERT_NO_THROW(text = &chartText(device));
        EXPECT_FALSE(text->title.empty());
    }
}

// Each board option has a box with a caption and an object name of its own.
TEST(ScreenText, EveryBoardOptionHasItsOwnBox)
{
    std::set<std::string_view> controls;
    for (const device::SwitchOption &option : device::switchOptions()) {
        SCOPED_TRACE(std::string(option.key));
        const OptionText *text = nullptr;
        ASSERT_NO_THROW(text = &optionText(option));
        EXPECT_FALSE(text->caption.empty());
        EXPECT_TRUE(controls.insert(text->control).second) << text->control;
    }
}

TEST(ScreenText, TheLimitEntryHasItsTexts)
{
    EXPECT_EQ(limitEntryText().caption, "Over Temp. Limit");
    EXPECT_EQ(limitEntryText().type, "Over Temp Limit");
    EXPECT_EQ(limitEntryText().address, "None");
}

// A name the table does not know is a gap in it, reported at once rather than shown as blank.
TEST(ScreenText, AChannelWithoutARowIsReportedLoudly)
{
    device::Channel unknown = device::startDevice().registerList.front();
    unknown.key = "vin9";
    EXPECT_THROW(entryText(unknown), std::out_of_range);
}

} // namespace
} // namespace tq::ui
