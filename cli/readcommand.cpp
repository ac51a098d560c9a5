/*
 * Checks the arguments of read and returns the work that later runs on a session: it selects the
 * device, reads each named channel in the order given, and prints one text line per reading, or
 * with --json one document after all reads.
 */
#include "commands.h"
#include "options.h"
#include "readings.h"
#include "session.h"

#include <ostream>

namespace tq::cli {

CommandWork prepareRead(const std::vector<std::string> &args)
{
    // No value or flag options are accepted, so any "--name" argument is refused by
    // splitCommandArgs.
    const CommandArgs split = splitCommandArgs(args, {});
    if (split.positional.size() < 2) {
        throw UsageError("read needs a device and at least one quantity");
    }
    const device::DeviceInfo &device = parseDevice(split.positional.front());
    const std::vector<device::Channel> channels = parseQuantities(
        device, std::vector<std::string>(split.positional.begin() + 1, split.positional.end()));

    // device is captured by reference, so the DeviceInfo that parseDevice returned must outlive
    // the work; channels is copied in.
    return [&device, channels](Session &session) {
        session.selectDevice(device);
        // JSON is one document: the reading's object, or an array when several were asked for.
        std::vector<std::string> objects;
        for (const device::Channel &channel : channels) {
            const device::Reading reading = session.read(channel);
            if (session.json()) {
                objects.push_back(readingJson(reading, true).str());
            } else {
                session.out() << device.name << "  " << readingText(reading) << '\n';
            }
        }
        if (session.json()) {
            session.out() << jsonDocument(objects) << '\n';
        }
        // Unanswered readings still return 0 here; Session::finish turns them into its own status.
        return 0;
    };
}

} // namespace tq::cli
