// The command set: what each command does on the instrument. Device names, quantities and board
// options all come from the device description.

#include "interpreter.h"

#include "device/boardanswer.h"
#include "device/conversions.h"
#include "device/devices.h"
#include "device/settle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tq::scpi {

namespace {

using device::Channel;
using device::DeviceInfo;

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A parameter as a word: a quoted string without its quotes, anything else as written.
std::string word(std::string_view param)
{
    return unquoted(param).value_or(std::string(param));
}

// The shortest text that reads back as the same single-precision value ("25.25", "1.25").
std::string number(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Commas would split *IDN?'s fields.
std::string field(std::string text)
{
    for (char &c : text) {
        c = c == ',' ? ';' : c;
    }
    return text;
}

const DeviceInfo *selectedDevice(CommandContext &context)
{
    const DeviceInfo *device =
        device::findDevice(context.instrument.program().state().Selected_Device);
    if (device == nullptr) {
        context.interpreter.raise(kCommandError, "no device is selected");
    }
    return device;
}

// The channel of the device whose key is text in any letter case, among channels.
const Channel *channelNamed(std::span<const Channel> channels, std::string_view text)
{
    for (const Channel &channel : channels) {
        if (sameLetters(channel.key, text)) {
            return &channel;
        }
    }
    return nullptr;
}

std::string keysOf(std::span<const Channel> channels)
{
    std::string keys;
    for (const Channel &channel : channels) {
        keys += (keys.empty() ? "" : "|") + std::string(channel.key);
    }
    return keys;
}

// The channel the parameter names on the selected device; raises -224 when it has none.
const Channel *namedChannel(CommandContext &context, const DeviceInfo &device,
                            std::span<const Channel> channels)
{
    const std::string name = word(context.params.front());
    const Channel *channel = channelNamed(channels, name);
    if (channel == nullptr) {
        context.interpreter.raise(kIllegalParameterValue, std::string(device.name) + " has " +
                                                              keysOf(channels));
    }
    return channel;
}

// A whole number parameter from lowest to highest (rounded, halves to even); raises -104 or
// -222 and gives nullopt otherwise.
std::optional<int> wholeNumber(CommandContext &context, int lowest, int highest)
{
    const std::optional<double> value = parseNumber(context.params.front());
    if (!value) {
        context.interpreter.raise(kDataTypeError, "a number is needed");
        return std::nullopt;
    }
    const double rounded = std::nearbyint(*value);
    if (rounded < lowest || rounded > highest) {
        context.interpreter.raise(kDataOutOfRange,
                                  std::to_string(lowest) + " to " + std::to_string(highest));
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

// SCPI's not-a-number: the reply in place of a reading that no chip produced.
constexpr std::string_view kNotANumber = "9.91E37";

// Queues the error that says why reading holds no measurement, unless told already holds its
// text (a query that reads several channels tells each reason once): -241 when no board
// answers, -240 when the board answers but the chip does not drive its data line.
void tellUnanswered(CommandContext &context, const device::Reading &reading,
                    std::vector<std::string> &told)
{
    if (reading.measured()) {
        return;
    }
    std::string text = device::unansweredText(reading);
    if (std::find(told.begin(), told.end(), text) != told.end()) {
        return;
    }
    const int code =
        reading.origin == device::ReadingOrigin::NoBoard ? kHardwareMissing : kHardwareError;
    context.interpreter.raise(code, text);
    told.push_back(std::move(text));
}

// Reads the channel now; a reading no chip produced queues its error.
device::Reading measure(CommandContext &context, const Channel &channel)
{
    const device::Reading taken = context.instrument.program().read(channel);
    std::vector<std::string> told;
    tellUnanswered(context, taken, told);
    return taken;
}

// A reading as a reply: its value where the channel has a conversion, else its code;
// 9.91E37 when no chip produced it.
std::string valueReply(const device::Reading &taken)
{
    if (const std::optional<double> value = taken.value()) {
        return number(static_cast<float>(*value));
    }
    const std::optional<std::uint16_t> code = taken.code();
    return code ? std::to_string(*code) : std::string(kNotANumber);
}

// A reading's code as a reply; 9.91E37 when no chip produced it.
std::string codeReply(const device::Reading &taken)
{
    const std::optional<std::uint16_t> code = taken.code();
    return code ? std::to_string(*code) : std::string(kNotANumber);
}

void identify(CommandContext &c)
{
    const Identity &id = c.identity;
    c.reply =
        field(id.maker) + "," + field(id.model) + "," + field(id.board) + "," + field(id.version);
}

void reset(CommandContext &c)
{
    c.instrument.reset();
}

void clearStatus(CommandContext &c)
{
    c.interpreter.clearStatus();
}

void operationComplete(CommandContext &c)
{
    c.interpreter.operationComplete();
}

void one(CommandContext &c)
{
    c.reply = "1";
}

void nothing(CommandContext &) {}

void selfTest(CommandContext &c)
{
    c.instrument.program().checkBoard();
    c.reply = c.instrument.program().boardAnswer().answers ? "0" : "1";
}

void eventStatus(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.takeEventStatus());
}

void statusByte(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.statusByte());
}

void nextError(CommandContext &c)
{
    c.reply = c.interpreter.errors().next();
}

void errorCount(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.errors().count());
}

void version(CommandContext &c)
{
    c.reply = "1999.0";
}

void board(CommandContext &c)
{
    const device::BoardAnswer &answer = c.instrument.program().boardAnswer();
    c.reply = std::string(answer.answers ? "1" : "0") + ",\"" +
              device::switchWordText(answer.expected) + "\",\"" +
              device::switchWordText(answer.readBack) + "\"";
}

void selectDevice(CommandContext &c)
{
    const std::string name = word(c.params.front());
    const DeviceInfo *device = device::findDeviceByNameIgnoringCase(name);
    if (device == nullptr) {
        c.interpreter.raise(kIllegalParameterValue,
                            std::string(device::deviceNamesText()));
        return;
    }
    c.instrument.chooseDevice(*device);
}

void selectedName(CommandContext &c)
{
    if (const DeviceInfo *device = selectedDevice(c)) {
        c.reply = std::string(device->name);
    }
}

void temperature(CommandContext &c)
{
    if (const DeviceInfo *device = selectedDevice(c)) {
        c.reply =
            valueReply(measure(c, *device::findChannel(*device, device::kTemperatureAddress)));
    }
}

void voltage(CommandContext &c)
{
    const DeviceInfo *device = selectedDevice(c);
    if (device == nullptr) {
        return;
    }
    if (device->inputs.empty()) {
        c.interpreter.raise(kIllegalParameterValue, std::string(device->name) + " has no inputs");
        return;
    }
    if (c.params.empty()) {
        // Without a name only a device with one input knows which one is meant.
        if (device->inputs.size() != 1) {
            c.interpreter.raise(kMissingParameter,
                                std::string(device->name) + " inputs: " + keysOf(device->inputs));
            return;
        }
        c.reply = valueReply(measure(c, device->inputs.front()));
        return;
    }
    if (const Channel *channel = namedChannel(c, *device, device->inputs)) {
        c.reply = valueReply(measure(c, *channel));
    }
}

void code(CommandContext &c)
{
    const DeviceInfo *device = selectedDevice(c);
    if (device == nullptr) {
        return;
    }
    if (const Channel *channel = namedChannel(c, *device, device->registerList)) {
        c.reply = codeReply(measure(c, *channel));
    }
}

void all(CommandContext &c)
{
    const DeviceInfo *device = selectedDevice(c);
    if (device == nullptr) {
        return;
    }
    std::string replies;
    std::vector<std::string> told;
    for (const Channel &channel : device->registerList) {
        const device::Reading taken = c.instrument.program().read(channel);
        tellUnanswered(c, taken, told);
        replies += (replies.empty() ? "" : ",") + valueReply(taken);
    }
    c.reply = replies;
}

void setLimitTemperature(CommandContext &c)
{
    const int lowest = device::limitTemperature(device::kLowestLimitCode);
    const int highest = device::limitTemperature(device::kHighestLimitCode);
    const std::optional<double> celsius = parseNumber(c.params.front());
    if (!celsius) {
        c.interpreter.raise(kDataTypeError, "a temperature in degrees Celsius is needed");
        return;
    }
    // Far outside, the rounding would not fit its 16-bit result.
    const bool near = *celsius >= lowest - 1 && *celsius <= highest + 1;
    const std::int16_t code = near ? device::limitCodeFromGauge(*celsius) : -1;
    if (code < device::kLowestLimitCode || code > device::kHighestLimitCode) {
        c.interpreter.raise(kDataOutOfRange,
                            std::to_string(lowest) + " to " + std::to_string(highest) + " C");
        return;
    }
    c.instrument.setLimit(code);
}

void limitTemperature(CommandContext &c)
{
    c.reply = std::to_string(device::limitTemperature(c.instrument.program().limitCode()));
}

void setLimitCode(CommandContext &c)
{
    if (const std::optional<int> code =
            wholeNumber(c, device::kLowestLimitCode, device::kHighestLimitCode)) {
        c.instrument.setLimit(static_cast<std::int16_t>(*code));
    }
}

void limitCode(CommandContext &c)
{
    c.reply = std::to_string(c.instrument.program().limitCode());
}

void setSettle(CommandContext &c)
{
    const std::optional<double> count = parseNumber(c.params.front());
    if (!count) {
        c.interpreter.raise(kDataTypeError, "a count is needed");
        return;
    }
    c.instrument.setSettleCount(device::settleCountWithin(*count));
}

void settle(CommandContext &c)
{
    c.reply = std::to_string(std::lround(c.instrument.program().settleCount()));
}

const device::SwitchOption *namedOption(CommandContext &c)
{
    const std::string name = word(c.params.front());
    const device::SwitchOption *option = device::findSwitchOption(name);
    if (option == nullptr) {
        std::string keys;
        for (const device::SwitchOption &known : device::switchOptions()) {
            keys += (keys.empty() ? "" : "|") + std::string(known.key);
        }
        c.interpreter.raise(kIllegalParameterValue, keys);
    }
    return option;
}

void setOption(CommandContext &c)
{
    const device::SwitchOption *option = namedOption(c);
    if (option == nullptr) {
        return;
    }
    const std::optional<bool> on = parseBoolean(c.params[1]);
    if (!on) {
        c.interpreter.raise(kIllegalParameterValue, "ON or OFF");
        return;
    }
    const std::uint16_t options = c.instrument.program().state().Switch_Options;
    c.instrument.setBoardOptions(
        static_cast<std::uint16_t>(*on ? options | option->bit : options & ~option->bit));
}

void option(CommandContext &c)
{
    if (const device::SwitchOption *found = namedOption(c)) {
        c.reply = (c.instrument.program().state().Switch_Options & found->bit) != 0 ? "1" : "0";
    }
}

constexpr std::array kRows = {
    CommandRow{"*IDN", true, false, 0, 0, "", "maker, model, board, version", identify},
    CommandRow{"*RST", false, true, 0, 0, "",
               "the start-up again: every limit 153, TQ3301 selected", reset},
    CommandRow{"*CLS", false, false, 0, 0, "", "clears the error queue and *ESR", clearStatus},
    CommandRow{"*OPC", false, false, 0, 0, "", "sets operation complete in *ESR",
               operationComplete},
    CommandRow{"*OPC", true, false, 0, 0, "", "1 (every command completes before the next)", one},
    CommandRow{"*WAI", false, false, 0, 0, "", "waits for nothing: commands run in turn", nothing},
    CommandRow{"*TST", true, false, 0, 0, "", "checks the board: 0 it answers, 1 it does not",
               selfTest},
    CommandRow{"*ESR", true, false, 0, 0, "", "reads and clears the event status register",
               eventStatus},
    CommandRow{"*STB", true, false, 0, 0, "", "status byte: 4 error queued, 32 event in *ESR",
               statusByte},
    CommandRow{"SYSTem:ERRor[:NEXT]", true, false, 0, 0, "", "oldest error; 0,\"No error\"",
               nextError},
    CommandRow{"SYSTem:ERRor:COUNt", true, false, 0, 0, "", "errors waiting", errorCount},
    CommandRow{"SYSTem:VERSion", true, false, 0, 0, "", "1999.0", version},
    CommandRow{"SYSTem:BOARd", true, false, 0, 0, "",
               "1 or 0 (board answers), expected and read-back switch word", board},
    CommandRow{"INSTrument[:SELect]", false, true, 1, 1, "<device>",
               "selects and routes to the device", selectDevice},
    CommandRow{"INSTrument[:SELect]", true, false, 0, 0, "", "the selected device", selectedName},
    CommandRow{"MEASure:TEMPerature", true, false, 0, 0, "", "temperature, degrees Celsius",
               temperature},
    CommandRow{"MEASure:VOLTage", true, false, 0, 1, "<input>", "input voltage, volts", voltage},
    CommandRow{"MEASure:CODE", true, false, 1, 1, "<quantity>", "10-bit code of a quantity", code},
    CommandRow{"MEASure:ALL", true, false, 0, 0, "",
               "every quantity in register-list order (reference as its code)", all},
    CommandRow{"LIMit[:TEMPerature]", false, true, 1, 1, "<degrees C>",
               "stores and writes the limit (code = T + 103)", setLimitTemperature},
    CommandRow{"LIMit[:TEMPerature]", true, false, 0, 0, "", "limit, degrees Celsius",
               limitTemperature},
    CommandRow{"LIMit:CODE", false, true, 1, 1, "<0..255>", "stores and writes the limit code",
               setLimitCode},
    CommandRow{"LIMit:CODE", true, false, 0, 0, "", "the stored limit code", limitCode},
    CommandRow{"CONFigure:SETTle", false, true, 1, 1, "<count>",
               "iterations after each line change", setSettle},
    CommandRow{"CONFigure:SETTle", true, false, 0, 0, "", "the settle count", settle},
    CommandRow{"CONFigure:OPTion", false, true, 2, 2, "<option>,ON|OFF",
               "switches a board option and sends the switch word", setOption},
    CommandRow{"CONFigure:OPTion", true, false, 1, 1, "<option>", "1 when the option is on",
               option},
};

} // namespace

std::span<const CommandRow> commandTable()
{
    return kRows;
}

} // namespace tq::scpi
