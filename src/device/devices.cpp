#include "devices.h"

#include "text/text.h"

#include <algorithm>
#include <string>

namespace tq::device {

namespace {

using description::kDevices;
using description::kStartupOrder;
using description::kSwitchOptions;

// Every device once in the start-up's order.
constexpr bool startupOrderHoldsEveryDevice()
{
    for (const DeviceInfo &device : kDevices) {
        if (std::count(kStartupOrder.begin(), kStartupOrder.end(), &device) != 1) {
            return false;
        }
    }
    return true;
}
static_assert(startupOrderHoldsEveryDevice());

} // namespace

std::span<const DeviceInfo> deviceTable()
{
    return kDevices;
}

std::size_t tableIndex(const DeviceInfo &device)
{
    return static_cast<std::size_t>(&device - kDevices.data());
}

const DeviceInfo &startDevice()
{
    return *kStartupOrder.back();
}

std::span<const DeviceInfo *const> startupOrder()
{
    return kStartupOrder;
}

const DeviceInfo *findDeviceByName(std::string_view text)
{
    for (const DeviceInfo &device : kDevices) {
        if (device.name == text) {
            return &device;
        }
    }
    return nullptr;
}

const DeviceInfo *findDeviceByNameIgnoringCase(std::string_view text)
{
    for (const DeviceInfo &device : kDevices) {
        if (text::equalIgnoringCase(device.name, text)) {
            return &device;
        }
    }
    return nullptr;
}

std::string_view deviceNamesText()
{
    static const std::string text = [] {
        std::string names;
        for (std::size_t i = 0; i < kDevices.size(); ++i) {
            if (i > 0) {
                names += i + 1 == kDevices.size() ? " or " : ", ";
            }
            names += kDevices[i].name;
        }
        return names;
    }();
    return text;
}

text::CodeScale codeScale(const Channel &channel)
{
    constexpr int codes = kConverterCodes;
    if (channel.convert == nullptr)
        return {1.0, 0.0, codes};
    // Both conversions are straight lines: the value of code 0 and the rise over every code.
    const double offset = channel.convert(0);
    return {(channel.convert(codes) - offset) / codes, offset, codes};
}

const Channel *findChannel(const DeviceInfo &device, ChannelAddress address)
{
    for (const Channel &channel : device.registerList) {
        if (channel.address == address) {
            return &channel;
        }
    }
    return nullptr;
}

const Channel *channelAtEntry(const DeviceInfo &device, int entry)
{
    for (const Channel &channel : device.registerList) {
        if (channel.entry == entry) {
            return &channel;
        }
    }
    return nullptr;
}

const Channel &temperatureChannel(const DeviceInfo &device)
{
    return *findChannel(device, kTemperatureAddress);
}

std::span<const SwitchOption> switchOptions()
{
    return kSwitchOptions;
}

std::uint16_t switchOptionMask()
{
    std::uint16_t mask = 0;
    for (const SwitchOption &option : kSwitchOptions) {
        mask |= option.bit;
    }
    return mask;
}

const SwitchOption *findSwitchOption(std::string_view text)
{
    for (const SwitchOption &option : kSwitchOptions) {
        if (text::equalIgnoringCase(option.key, text)) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace tq::device
