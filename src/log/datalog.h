#pragma once

#include "clock.h"
#include "fileformat.h"
#include "readingsource.h"
#include "tickgrid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tq::device {
class Program;
}
namespace tq::port {
class MessageSink;
}

namespace tq::log {

// Message when a chosen name does not end in ".csv".
inline constexpr const char *kRefusedNameText =
    "Either an invalid filename or no file was selected, no settings were loaded.";
inline constexpr const char *kRefusedNameTitle = "There was a Problem!";
// Message when a line cannot be written (a lone carriage return between its two sentences).
inline constexpr const char *kWriteFailureText =
    "There has been a problem writing to the log file.\rThis file may be locked by another "
    "application.";
inline constexpr const char *kWriteFailureTitle = "Error";
// A log ends after the line that takes its count above this.
inline constexpr long long kMaxLogLines = 1000000;

// True when the name ends in exactly ".csv" (letter case included): the only names a log takes.
bool isLogFileName(const std::string &path);

// The data log without widgets: which file, whether a log is on, when a line is due, what the
// header and the lines hold, and the count of lines. The window's log panel drives it from its
// controls and its 5 ms timer; the command-line tool drives it from its own loop.
//
// Lines keep a fixed cadence on the monotonic clock: line n of a schedule is due at its start plus
// n intervals, so a late tick does not push the lines after it; a tick so late that several
// lines fell due writes one line (for the latest of them), never a burst. A schedule starts at
// the first line written; a new log goes on with it while its next line is not due yet (so it
// waits the interval after the last line of an earlier log), and a changed interval starts a
// new one at the last line's due moment. With an interval of 0, below 0 or unreadable, a line
// is due at every tick. A line holds the latest reading of each of the selected device's log
// columns (those the line handler or the visual display took last); a reading that no chip
// produced, or none at all, leaves its field empty while the line keeps its time and every other
// field. How the line's bytes look is the file format's (classic: the time of day and a header
// block per device; readings: one row per reading, at the reading's own time).
class DataLog {
public:
    // The panel's states. Failing is the short stretch of a write failure while its message is
    // shown: no line is due, "Make New Log" is available again, the box still reads as before.
    enum class State { Idle, Logging, Failing };
    // What making a new log did.
    enum class MakeResult { NoName, Refused, Started, Failed };

    // A log of the readings that source gives; source must outlive the log.
    DataLog(const ReadingSource &source, Clock &clock, port::MessageSink &messages);
    // A log of program's readings (its selected device and its latest readings).
    DataLog(const device::Program &program, Clock &clock, port::MessageSink &messages);
    DataLog(const DataLog &) = delete;
    DataLog &operator=(const DataLog &) = delete;

    // Makes a new log of the type in the file chosen: an empty name does nothing; a name not
    // ending in exactly ".csv", or a file the type does not take (a readings log in a file that
    // holds something else), is refused with a message and leaves the log idle; otherwise the
    // log goes on and the type's opening (the classic header of the selected device, the
    // readings header in a new file) is appended. An opening that cannot be written is a write
    // failure at once: its message, and the log idle (Failed).
    MakeResult makeNewLog(const std::string &path, FileType type = FileType::Classic);
    // Ends the log as the user's click on the set box does; nothing when no log is on.
    void stop();
    // One tick: writes a line when one is due. True when a line was written.
    bool tick();
    // True when a line would be written now.
    bool lineDue() const;
    // Seconds until the next line is due (0 when due now); nullopt when no log is on or the
    // interval never elapses.
    std::optional<double> secondsUntilDue() const;

    // The count above which a log ends (kMaxLogLines unless set; tests set a small one).
    void setLineLimit(long long limit) { m_lineLimit = limit; }

    // The interval text, read as a number (point as separator, &H/&O, exponent) at every tick.
    void setIntervalText(std::string text) { m_intervalText = std::move(text); }
    const std::string &intervalText() const { return m_intervalText; }
    // The interval in seconds as the text reads.
    double interval() const;

    // The panel's state.
    State state() const { return m_state; }
    // True while lines are being written.
    bool logging() const { return m_state == State::Logging; }
    // The chosen file ("" before any log and after a refused name, "0" after a write failure).
    const std::string &path() const { return m_path; }
    // The type of the log made last (classic before any).
    FileType fileType() const { return m_fileType; }
    // The count shown: "0" at start, " 1", " 2"... while logging, "" once a log has ended.
    const std::string &countText() const { return m_countText; }
    // The system's reason for the last write failure ("No space left on device"); empty
    // before any.
    const std::string &failureReason() const { return m_failureReason; }
    // Lines written by the current log (0 once it has ended).
    long long lineCount() const { return m_count; }

    // Called after every change of state, path or count.
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    // Called when a line is due, before its values are taken (the command-line tool reads the
    // device's channels here).
    void setBeforeLine(std::function<void()> handler) { m_beforeLine = std::move(handler); }

private:
    // Refuses the log with the message text: the log idle, no file chosen.
    MakeResult refuse(const std::string &text);
    // True when a line is due at the monotonic moment now (the log being on).
    bool lineDueAt(double now) const;
    // The due moment of the last line written, on the monotonic clock.
    double lastDue() const;
    // Moves the schedule on to the latest due moment passed by now.
    void scheduleLine(double now, double interval);
    void goIdle();
    void fail(const std::string &reason);
    void changed();

    std::unique_ptr<const ReadingSource> m_ownSource; // the program's readings, when given one
    const ReadingSource &m_source;
    Clock &m_clock;
    port::MessageSink &m_messages;
    State m_state = State::Idle;
    std::string m_path;
    std::string m_failureReason;
    std::string m_intervalText = "1";
    std::string m_countText = "0";
    long long m_count = 0;
    long long m_lineLimit = kMaxLogLines;
    FileType m_fileType = FileType::Classic;
    std::unique_ptr<FileFormat> m_format;
    // The schedule: line m_lineIndex (the last written) fell due at m_scheduleStart plus
    // m_lineIndex intervals of m_scheduleInterval; no start before the first line of the run.
    std::optional<double> m_scheduleStart;
    double m_scheduleInterval = 0.0;
    long long m_lineIndex = 0;
    std::function<void()> m_onChange;
    std::function<void()> m_beforeLine;
};

} // namespace tq::log
