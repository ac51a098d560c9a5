/*
 * Turns the set-limit arguments into a limit code, given either as a code or as a temperature with
 * --celsius, and returns work that writes the code through the session's program. Text that does
 * not parse, or falls outside the code range, ends in a UsageError before any work exists. The
 * work reads back the code the program then holds and reports it with its temperature, as JSON or
 * as one text line.
 */
#include "commands.h"
#include "json.h"
#include "options.h"
#include "session.h"

#include "device/conversions.h"

#include <cstdio>
#include <ostream>

namespace tq::cli {

namespace {

constexpr int kLowestCode = device::kLowestLimitCode;
constexpr int kHighestCode = device::kHighestLimitCode;

device::LimitCode codeFromText(const std::string &text)
{
    const std::optional<long long> code = parseInteger(text);
    if (!code) {
        throw UsageError("the limit code must be a whole number from 0 to 255, not '" + text + "'");
    }
    // The range is checked on the long long before the cast, so a value past the code type's range
    // is refused rather than wrapped.
    if (*code < kLowestCode || *code > kHighestCode) {
        throw UsageError("the limit code " + text + " is outside 0..255; nothing was written");
    }
    return static_cast<device::LimitCode>(*code);
}

device::LimitCode codeFromCelsius(const std::string &text)
{
    const std::optional<double> celsius = parseDecimal(text);
    if (!celsius) {
        throw UsageError("--celsius needs a temperature in degrees Celsius, not '" + text + "'");
    }
    // An empty result means the temperature maps to no code in range; the message then names the
    // temperatures of the lowest and highest codes.
    const std::optional<device::LimitCode> code = device::limitCodeFromCelsius(*celsius);
    if (!code) {
        throw UsageError(
            "the limit temperature " + text + " °C gives a code outside 0..255 (limits run from " +
            std::to_string(device::limitTemperature(kLowestCode)) + " to " +
            std::to_string(device::limitTemperature(kHighestCode)) + " °C); nothing was written");
    }
    return *code;
}

} // namespace

CommandWork prepareSetLimit(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"celsius"});
    const std::optional<std::string> celsius = split.value("celsius");
    // With --celsius the only positional word is the device; otherwise the words are the device
    // and the code.
    const std::size_t expected = celsius ? 1 : 2;
    if (split.positional.empty() || split.positional.size() > 2) {
        throw UsageError("set-limit needs a device and a limit code (or --celsius T)");
    }
    const device::DeviceInfo &device = parseDevice(split.positional.front());
    // Traced: "DEV 200 --celsius 40" has two words where one is expected, so it fails as giving
    // both; "DEV" alone without --celsius fails as lacking a code.
    if (split.positional.size() != expected) {
        throw UsageError(celsius ? "give either a limit code or --celsius, not both"
                                 : "set-limit needs a limit code (or --celsius T)");
    }
    const device::LimitCode code =
        celsius ? codeFromCelsius(*celsius) : codeFromText(split.positional[1]);

    return [&device, code](Session &session) {
        session.selectDevice(device);
        device::Program &program = session.program();
        program.setLimit(code);
        // The report uses the code read back after writing, not the one asked for.
        const device::LimitCode stored = program.limitCode();
        const int limit = device::limitTemperature(stored);
        if (session.json()) {
            session.out() << JsonObject()
                                 .addString("device", device.name)
                                 .addString("quantity", "limit")
                                 .addInteger("code", stored)
                                 .addNumber("value", limit)
                                 .addString("unit", "C")
                                 .str()
                          << '\n';
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "%.*s  limit code %d (0x%02X)  %d °C\n",
                          int(device.name.size()), device.name.data(), stored, unsigned(stored),
                          limit);
            session.out() << line;
        }
        return 0;
    };
}

} // namespace tq::cli
