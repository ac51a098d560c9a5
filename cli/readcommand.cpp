#include "commands.h"
#include "options.h"
#include "readings.h"
#include "session.h"

#include <cstdio>
#include <ostream>

namespace tq::cli {

CommandWork prepareRead(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {});
    if (split.positional.size() < 2) {
        throw UsageError("read needs a device and at least one quantity");
    }
    const device::DeviceInfo &device = parseDevice(split.positional.front());
    const std::vector<device::Channel> channels = parseQuantities(
        device, std::vector<std::string>(split.positional.begin() + 1, split.positional.end()));

    return [&device, channels](Session &session) {
        session.selectDevice(device);
        for (const device::Channel &channel : channels) {
            const Reading reading = readChannel(session.program(), device, channel);
            if (session.json()) {
                session.out() << readingJson(reading, true).str() << '\n';
                continue;
            }
            char line[128];
            std::snprintf(line, sizeof line, "%s  %-11s  address %d  code %4d  %s",
                          device.name.data(), quantityKey(channel).c_str(), channel.address,
                          reading.code, hexCode(reading.code).c_str());
            session.out() << line;
            const std::string value = humanValue(reading);
            if (!value.empty()) {
                session.out() << "  " << value;
            }
            session.out() << '\n';
        }
        return 0;
    };
}

} // namespace tq::cli
