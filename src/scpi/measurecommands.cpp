// The measurement commands: MEASure and READ take SAMPle:COUNt readings of a quantity back to
// back and give them in the FORMat chosen; FETCh? gives the last ones again.

#include "commandsupport.h"

#include "device/devices.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace tq::scpi {

namespace {

using device::Channel;
using device::DeviceInfo;

using Work = void (*)(CommandContext &);

// Starts the query's readings: the sample count's sets of channels on device, as codes or
// values. Notes run and its parameters as what READ? reads. Raises -221 when the values would
// be more than one query gives.
void startReadings(CommandContext &c, Work run, const DeviceInfo &device,
                   std::vector<Channel> channels, bool codes)
{
    Measurements &m = c.interpreter.measurements();
    // Multiplied as long long, so the product cannot overflow; 100000 samples of 3 channels give
    // 300000, which is refused, and nothing starts.
    if (static_cast<long long>(m.count) * static_cast<long long>(channels.size()) >
        Measurements::kMaxCount) {
        c.interpreter.raise(kSettingsConflict, "SAMP:COUN times the quantities is over 100000");
        return;
    }
    // Noted only once readings really start, so a refused query leaves READ?'s quantity as it was.
    m.configured = run;
    m.configuredParams = c.params;
    c.acquisition =
        std::make_unique<Acquisition>(device, std::move(channels), codes, m.count, m.encoding);
}

} // namespace

void measureTemperature(CommandContext &c)
{
    const DeviceInfo &device = selectedDevice(c);
    startReadings(c, measureTemperature, device, {device::temperatureChannel(device)}, false);
}

void measureVoltage(CommandContext &c)
{
    const DeviceInfo &device = selectedDevice(c);
    if (device.inputs.empty()) {
        c.interpreter.raise(kIllegalParameterValue, std::string(device.name) + " has no inputs");
        return;
    }
    // Without a name, only a device with exactly one input is accepted; otherwise the inputs are
    // listed in the error.
    if (c.params.empty()) {
        // Without a name only a device with one input knows which one is meant.
        if (device.inputs.size() != 1) {
            c.interpreter.raise(kMissingParameter,
                                std::string(device.name) + " inputs: " + keysOf(device.inputs));
            return;
        }
        startReadings(c, measureVoltage, device, {device.inputs.front()}, false);
        return;
    }
    // When namedChannel gives null, no reading starts and the quantity stays as it was.
    if (const Channel *channel = namedChannel(c, device, device.inputs)) {
        startReadings(c, measureVoltage, device, {*channel}, false);
    }
}

void measureCode(CommandContext &c)
{
    const DeviceInfo &device = selectedDevice(c);
    if (const Channel *channel = namedChannel(c, device, device.registerList)) {
        startReadings(c, measureCode, device, {*channel}, true);
    }
}

void measureAll(CommandContext &c)
{
    const DeviceInfo &device = selectedDevice(c);
    // All of the register list's channels are read as one set per sample, so count times the
    // list's size must stay within kMaxCount.
    startReadings(c, measureAll, device, {device.registerList.begin(), device.registerList.end()},
                  false);
}

void readConfigured(CommandContext &c)
{
    const Measurements &m = c.interpreter.measurements();
    // Before any measurement query has named a quantity, READ? reads the temperature.
    const Work run = m.configured != nullptr ? m.configured : measureTemperature;
    // A local copy, so the context does not refer to the stored params that startReadings
    // reassigns.
    const std::vector<std::string> params = m.configuredParams;
    CommandContext configured{c.instrument, c.identity, c.interpreter, params, c.messageAvailable,
                              {},           {}};
    run(configured);
    // Takes over the acquisition, so READ?'s reply is the repeated query's readings.
    c.acquisition = std::move(configured.acquisition);
}

void fetch(CommandContext &c)
{
    const Measurements &m = c.interpreter.measurements();
    // kept is only set by readings from the board, so FETCh? before any gives -230.
    if (m.kept == nullptr) {
        c.interpreter.raise(kDataCorruptOrStale, "no readings taken yet");
        return;
    }
    // The kept values are shared, not read again, and given in the encoding chosen now.
    c.acquisition = std::make_unique<Acquisition>(m.kept, m.encoding);
}

void setSampleCount(CommandContext &c)
{
    static constexpr std::array<std::string_view, 3> kWords = {"MINimum", "MAXimum", "DEFault"};
    int &count = c.interpreter.measurements().count;
    if (const std::optional<std::size_t> named = choiceOf(kWords, c.params.front())) {
        // Index 1 is MAXimum (100000); MINimum and DEFault both give 1. When wholeNumber gives
        // nothing, the count stays as it was.
        count = *named == 1 ? Measurements::kMaxCount : 1;
    } else if (const std::optional<int> number = wholeNumber(c, 1, Measurements::kMaxCount)) {
        count = *number;
    }
}

void sampleCount(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.measurements().count);
}

void setDataFormat(CommandContext &c)
{
    static constexpr std::array<std::string_view, 2> kTypes = {"ASCii", "REAL"};
    const std::optional<std::size_t> type = choiceOf(kTypes, c.params.front());
    if (!type) {
        c.interpreter.raise(kIllegalParameterValue, "ASCii or REAL");
        return;
    }
    DataFormat &format = c.interpreter.measurements().encoding.format;
    if (*type == 0) {
        // ASCii with a length is refused, and the format stays as it was.
        if (c.params.size() > 1) {
            c.interpreter.raise(kParameterNotAllowed, "ASCii takes no length");
            return;
        }
        format = DataFormat::Ascii;
        return;
    }
    // REAL without a length means 64 bits. The test is on the number, so "3.2E1" also picks 32,
    // and "REAL,16" is refused.
    const std::optional<double> bits = c.params.size() > 1 ? parseNumber(c.params[1]) : 64.0;
    if (!bits || (*bits != 32 && *bits != 64)) {
        c.interpreter.raise(kIllegalParameterValue, "REAL,32 or REAL,64");
        return;
    }
    format = *bits == 32 ? DataFormat::Real32 : DataFormat::Real64;
}

void dataFormat(CommandContext &c)
{
    c.reply = std::string(formatName(c.interpreter.measurements().encoding.format));
}

void setByteOrder(CommandContext &c)
{
    static constexpr std::array<std::string_view, 2> kOrders = {"NORMal", "SWAPped"};
    const std::optional<std::size_t> order = choiceOf(kOrders, c.params.front());
    if (!order) {
        c.interpreter.raise(kIllegalParameterValue, "NORMal or SWAPped");
        return;
    }
    // Index 0 is NORMal.
    c.interpreter.measurements().encoding.order =
        *order == 0 ? ByteOrder::Normal : ByteOrder::Swapped;
}

void byteOrder(CommandContext &c)
{
    c.reply = std::string(byteOrderName(c.interpreter.measurements().encoding.order));
}

} // namespace tq::scpi
