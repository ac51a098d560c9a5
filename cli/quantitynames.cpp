/*
 * Builds the list of quantity names that help texts show, from the device table, and splices it
 * into a text. quantityNames first takes the keys of the first device's register list that every
 * device also reads, then adds one entry per device with inputs. withQuantityNames builds that
 * list only when the placeholder is present.
 */
#include "quantitynames.h"

#include "device/devices.h"

#include <algorithm>

namespace tq::cli {

namespace {

constexpr std::string_view kPlaceholder = "{quantities}";

// Whether every device reads a channel with this key.
bool everyDeviceHas(std::string_view key)
{
    const auto devices = device::deviceTable();
    return std::all_of(devices.begin(), devices.end(), [key](const device::DeviceInfo &d) {
        return std::any_of(d.registerList.begin(), d.registerList.end(),
                           [key](const device::Channel &c) { return c.key == key; });
    });
}

} // namespace

std::vector<std::string> quantityNames()
{
    std::vector<std::string> names;
    // Only the front device's register list is scanned, so shared keys keep its order; front()
    // needs a device table that is not empty.
    for (const device::Channel &channel : device::deviceTable().front().registerList) {
        if (everyDeviceHas(channel.key)) {
            names.emplace_back(channel.key);
        }
    }
    for (const device::DeviceInfo &device : device::deviceTable()) {
        if (device.inputs.empty()) {
            continue;
        }
        std::string name(device.inputs.front().key);
        // One input shows just its key ("vin"); several show the first and last joined by "..", as
        // "vin1..vin4".
        if (device.inputs.size() > 1) {
            name += "..";
            name += device.inputs.back().key;
        }
        names.push_back(name + " (" + std::string(device.name) + ")");
    }
    return names;
}

std::string withQuantityNames(std::string_view text)
{
    std::string out(text);
    const auto at = out.find(kPlaceholder);
    if (at == std::string::npos) {
        return out;
    }
    std::string list;
    for (const std::string &name : quantityNames()) {
        list += list.empty() ? "" : ", ";
        list += name;
    }
    // Only the first "{quantities}" is replaced; any later one stays as written.
    return out.replace(at, kPlaceholder.size(), list);
}

} // namespace tq::cli
