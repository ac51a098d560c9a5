#include "datalog.h"

#include "logfile.h"
#include "logformat.h"
#include "programreadings.h"

#include "device/devices.h"
#include "port/messagesink.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>

namespace tq::log {

namespace {

// Clock readings are sums of fractions that do not add up exactly in binary; a tick within a
// microsecond of the due time counts as on time.
constexpr double kDueTolerance = 1e-6;

} // namespace

bool isLogFileName(const std::string &path)
{
    constexpr std::string_view suffix = ".csv";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

DataLog::DataLog(const ReadingSource &source, Clock &clock, port::MessageSink &messages)
    : m_source(source), m_clock(clock), m_messages(messages)
{}

DataLog::DataLog(const device::Program &program, Clock &clock, port::MessageSink &messages)
    : m_ownSource(std::make_unique<ProgramReadings>(program)), m_source(*m_ownSource),
      m_clock(clock), m_messages(messages)
{}

DataLog::MakeResult DataLog::makeNewLog(const std::string &path)
{
    if (path.empty()) {
        return MakeResult::NoName;
    }
    m_path = path;
    if (!isLogFileName(m_path)) {
        m_messages.show({kRefusedNameText, kRefusedNameTitle, port::MessageIcon::Warning,
                         port::MessageButtons::Ok});
        m_path.clear();
        goIdle();
        return MakeResult::Refused;
    }
    m_state = State::Logging;
    m_headerDevice = m_source.selectedDevice();
    changed();
    std::string reason;
    if (!appendToFile(m_path, headerText(m_headerDevice), &reason)) {
        fail(reason);
        return MakeResult::Failed;
    }
    return MakeResult::Started;
}

void DataLog::stop()
{
    if (m_state != State::Logging) {
        return;
    }
    goIdle();
}

double DataLog::interval() const
{
    return text::readNumber(m_intervalText);
}

bool DataLog::lineDue() const
{
    if (m_state != State::Logging || m_path.empty()) {
        return false;
    }
    const double seconds = interval();
    if (!(seconds > 0) || !m_lastLineTime) {
        return true;
    }
    return m_clock.monotonicSeconds() - *m_lastLineTime + kDueTolerance >= seconds;
}

std::optional<double> DataLog::secondsUntilDue() const
{
    if (m_state != State::Logging || m_path.empty()) {
        return std::nullopt;
    }
    // Due now exactly when lineDue() says so: a wait worked out on its own rounds differently
    // near the tolerance, and the tool would then sleep while a line is due or tick too early.
    if (lineDue()) {
        return 0.0;
    }
    const double seconds = interval();
    if (std::isinf(seconds)) {
        return std::nullopt;
    }
    const double left = *m_lastLineTime + seconds - m_clock.monotonicSeconds();
    return std::max(left, kDueTolerance);
}

bool DataLog::tick()
{
    if (!lineDue()) {
        return false;
    }
    // The schedule counts from the moment the line fell due, before any reading for it.
    m_lastLineTime = m_clock.monotonicSeconds();
    if (m_beforeLine) {
        m_beforeLine();
    }
    // A line always stands under the header of its own device: after a device change the new
    // device's header goes first, in the same write as the line.
    std::string bytes;
    const std::int16_t device = m_source.selectedDevice();
    if (device != m_headerDevice) {
        bytes = headerText(device);
        m_headerDevice = device;
    }
    if (const device::DeviceInfo *info = device::findDevice(device)) {
        bytes += lineText(device, m_clock.timeOfDay(), columnValues(*info, m_source));
    }
    std::string reason;
    if (!appendToFile(m_path, bytes, &reason)) {
        fail(reason);
        return false;
    }
    m_count = static_cast<long long>(text::readNumber(m_countText)) + 1;
    m_countText = text::plainNumber(m_count);
    if (m_count > m_lineLimit) {
        goIdle();
    } else {
        changed();
    }
    return true;
}

void DataLog::goIdle()
{
    m_state = State::Idle;
    m_countText.clear();
    m_count = 0;
    changed();
}

void DataLog::fail(const std::string &reason)
{
    // No line is due from here on, also for ticks that run while the message is shown. The
    // message names the file and the system's reason under its fixed text.
    const std::string detail = m_path + ": " + reason;
    m_state = State::Failing;
    m_path.assign(1, '0');
    changed();
    m_messages.show({kWriteFailureText, kWriteFailureTitle, port::MessageIcon::None,
                     port::MessageButtons::Ok, detail});
    goIdle();
}

void DataLog::changed()
{
    if (m_onChange) {
        m_onChange();
    }
}

} // namespace tq::log
