#include "acquisition.h"

#include "instrument.h"
#include "statusmodel.h"

#include "device/reading.h"

#include <algorithm>
#include <utility>

namespace tq::scpi {

namespace {

// Queues the error that says why reading holds no measurement, unless told already holds its
// text: -241 when no board answers, -240 when the board answers but the chip does not drive its
// data line.
void tellUnanswered(StatusModel &status, const device::Reading &reading,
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
    status.raise(code, text);
    told.push_back(std::move(text));
}

// A reading as a value: its code when codes are asked for or the channel has no conversion,
// else its value in the channel's unit; kNotANumber when no chip produced it.
double valueOf(const device::Reading &reading, bool codes)
{
    if (!codes) {
        if (const std::optional<double> value = reading.value()) {
            return *value;
        }
    }
    const std::optional<device::Code> code = reading.code();
    return code ? static_cast<double>(*code) : kNotANumber;
}

} // namespace

Acquisition::Acquisition(const device::DeviceInfo &device, std::vector<device::Channel> channels,
                         bool codes, int count, Encoding encoding)
    : m_device(&device), m_channels(std::move(channels)), m_codes(codes), m_encoding(encoding),
      m_total(m_channels.size() * static_cast<std::size_t>(count))
{
    m_values.reserve(m_total);
}

Acquisition::Acquisition(std::shared_ptr<const std::vector<double>> kept, Encoding encoding)
    : m_kept(std::move(kept)), m_encoding(encoding), m_total(m_kept->size())
{}

void Acquisition::begin(std::string &out) const
{
    if (m_encoding.format != DataFormat::Ascii) {
        out += blockHeader(m_total * valueBytes(m_encoding.format));
    }
}

void Acquisition::step(Instrument &instrument, StatusModel &status, std::string &out)
{
    if (m_kept != nullptr || m_abandoned) {
        const std::size_t end = std::min(m_total, m_next + kValuesPerStep);
        while (m_next < end) {
            give(m_kept != nullptr ? (*m_kept)[m_next] : kNotANumber, out);
        }
        return;
    }
    if (&instrument.program().selectedDevice() != m_device) {
        // Another client or the window chose another device: the channels are not its own.
        status.raise(kSettingsConflict, "the device changed during the readings");
        m_abandoned = true;
        return;
    }
    const device::Channel &channel = m_channels[m_next % m_channels.size()];
    const device::Reading reading = instrument.program().read(channel);
    tellUnanswered(status, reading, m_told);
    give(valueOf(reading, m_codes), out);
}

void Acquisition::give(double value, std::string &out)
{
    appendValue(out, value, m_encoding, m_next == 0);
    if (m_kept == nullptr) {
        m_values.push_back(value);
    }
    ++m_next;
}

} // namespace tq::scpi
