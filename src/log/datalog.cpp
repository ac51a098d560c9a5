#include "datalog.h"

#include "logfile.h"
#include "port/messagesink.h"
#include "programreadings.h"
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

DataLog::MakeResult DataLog::makeNewLog(const std::string &path, FileType type)
{
    if (path.empty()) {
        return MakeResult::NoName;
    }
    m_path = path;
    if (!isLogFileName(m_path)) {
        return refuse(kRefusedNameText);
    }
    std::unique_ptr<FileFormat> format = makeFileFormat(type, m_clock);
    const FileOpening opening = format->open(m_path, m_source.selectedDevice());
    if (!opening.refusal.empty()) {
        return refuse(opening.refusal);
    }
    m_format = std::move(format);
    m_fileType = type;
    // A new log goes on with the schedule of the last one only while its next line is not due
    // yet; one made later starts its own schedule at its first line.
    if (lineDueAt(m_clock.monotonicSeconds())) {
        m_scheduleStart.reset();
    }
    m_state = State::Logging;
    changed();
    std::string reason;
    if (!appendToFile(m_path, opening.bytes, &reason)) {
        fail(reason);
        return MakeResult::Failed;
    }
    return MakeResult::Started;
}

DataLog::MakeResult DataLog::refuse(const std::string &text)
{
    m_messages.show(
        {text, kRefusedNameTitle, port::MessageIcon::Warning, port::MessageButtons::Ok});
    m_path.clear();
    goIdle();
    return MakeResult::Refused;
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
    return lineDueAt(m_clock.monotonicSeconds());
}

bool DataLog::lineDueAt(double now) const
{
    const double seconds = interval();
    if (!(seconds > 0) || !m_scheduleStart) {
        return true;
    }
    return now + kDueTolerance >= lastDue() + seconds;
}

double DataLog::lastDue() const
{
    if (!m_scheduleStart) {
        return 0.0;
    }
    return *m_scheduleStart + static_cast<double>(m_lineIndex) * m_scheduleInterval;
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
    const double left = lastDue() + seconds - m_clock.monotonicSeconds();
    return std::max(left, kDueTolerance);
}

void DataLog::scheduleLine(double now, double interval)
{
    if (!(interval > 0) || std::isinf(interval) || !m_scheduleStart) {
        // Every tick, or the first line: the schedule starts at this line.
        m_scheduleStart = now;
        m_scheduleInterval = interval;
        m_lineIndex = 0;
        return;
    }
    if (interval != m_scheduleInterval) {
        // A new interval counts from the moment the last line fell due.
        m_scheduleStart = lastDue();
        m_scheduleInterval = interval;
        m_lineIndex = 0;
    }
    // The latest due moment passed by now: the lines before it are not written (no burst).
    const double passed = std::floor((now + kDueTolerance - *m_scheduleStart) / interval);
    if (!(passed < 1e15)) {
        // An interval so short that the count of its lines would overflow: start anew.
        m_scheduleStart = now;
        m_lineIndex = 0;
        return;
    }
    m_lineIndex = std::max(m_lineIndex + 1, static_cast<long long>(passed));
}

bool DataLog::tick()
{
    if (!lineDue()) {
        return false;
    }
    // The schedule moves on to the due moment this line stands for, before any reading for it.
    scheduleLine(m_clock.monotonicSeconds(), interval());
    if (m_beforeLine) {
        m_beforeLine();
    }
    const std::string bytes = m_format->line(m_source);
    std::string reason;
    if (!appendToFile(m_path, bytes, &reason)) {
        fail(reason);
        return false;
    }
    m_count = static_cast<long long>(text::readNumber(m_countText)) + 1;
    m_countText = text::plainNumber(m_count);
    // The count of this line is shown first, also when it is the line that ends the log, so that
    // what remains on show as the last log's count counts every line written.
    changed();
    if (m_count > m_lineLimit) {
        goIdle();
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
    m_failureReason = reason;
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
