/*
 * Helpers the command handlers share for reading a command's parameters: a parameter as a word, a
 * channel named by its key, a whole number in a range, or one of a fixed set of choices.
 * namedChannel and wholeNumber read the context's first parameter and, when it does not fit, raise
 * the error on the interpreter and give null or nullopt, so a caller only has to return when it
 * gets nothing back. choiceOf reports no match as nullopt and leaves any error to its caller.
 */
#include "commandsupport.h"

#include <cmath>
#include <vector>

namespace tq::scpi {

std::string word(std::string_view param)
{
    // A parameter that unquoted does not treat as a quoted string is kept exactly as written, so a
    // bare word and the same word in quotes name the same thing.
    return unquoted(param).value_or(std::string(param));
}

const device::DeviceInfo &selectedDevice(CommandContext &context)
{
    return context.instrument.program().selectedDevice();
}

std::string keysOf(std::span<const device::Channel> channels)
{
    std::string keys;
    for (const device::Channel &channel : channels) {
        // The '|' goes only between keys: the first key finds keys still empty and gets no
        // separator.
        keys += (keys.empty() ? "" : "|") + std::string(channel.key);
    }
    return keys;
}

const device::Channel *namedChannel(CommandContext &context, const device::DeviceInfo &device,
                                    std::span<const device::Channel> channels)
{
    std::vector<std::string_view> keys;
    for (const device::Channel &channel : channels) {
        keys.push_back(channel.key);
    }
    // keys is built in the order of channels, so the index matchName finds selects the matching
    // entry of channels directly.
    const std::optional<std::size_t> found = matchName(keys, word(context.params.front()));
    if (!found) {
        context.interpreter.raise(kIllegalParameterValue,
                                  std::string(device.name) + " has " + keysOf(channels));
        return nullptr;
    }
    return &channels[*found];
}

std::optional<int> wholeNumber(CommandContext &context, int lowest, int highest)
{
    const std::optional<double> value = parseNumber(context.params.front());
    if (!value) {
        context.interpreter.raise(kDataTypeError, "a number is needed");
        return std::nullopt;
    }
    // In the default rounding mode halves go to even: 2.5 gives 2 and 3.5 gives 4. The range is
    // checked after rounding, so with 0 to 255, 255.4 is taken as 255 while 255.6 becomes 256 and
    // raises -222.
    const double rounded = std::nearbyint(*value);
    if (rounded < lowest || rounded > highest) {
        context.interpreter.raise(kDataOutOfRange,
                                  std::to_string(lowest) + " to " + std::to_string(highest));
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

std::optional<std::size_t> choiceOf(std::span<const std::string_view> choices,
                                    std::string_view param)
{
    // The first choice that matches wins, and the index returned counts from the start of choices.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (keywordMatches(choices[i], param)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace tq::scpi
