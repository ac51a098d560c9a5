#pragma once

#include "bevelpanel.h"

#include "log/fileformat.h"
#include "log/tickgrid.h"

#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tq::device {
class Program;
}
namespace tq::log {
class Clock;
class DataLog;
} // namespace tq::log
namespace tq::port {
class MessageSink;
}

namespace tq::ui {

// The file chosen to log to and the type of log file its filter stands for.
struct LogFileChoice {
    // The name, with the classic type unless given (a name alone converts).
    LogFileChoice(QString name, log::FileType fileType = log::FileType::Classic)
        : path(std::move(name)), type(fileType)
    {}
    QString path;
    log::FileType type;
};

// The log file dialog's filters: the classic log (the default) and the readings file.
inline constexpr const char *kClassicFilter = "Excel Files (*.csv)";
inline constexpr const char *kReadingsFilter = "Readings (*.csv)";

// Asks the user which file to log to, and in which type of log file.
class LogFileDialog {
public:
    virtual ~LogFileDialog() = default;
    // Shows the dialog over parent; the file and type chosen, or nullopt when the user cancelled.
    virtual std::optional<LogFileChoice> chooseLogFile(QWidget *parent) = 0;
};

// The window's log file dialog: the filters "Excel Files (*.csv)" (the classic log, chosen at
// first) and "Readings (*.csv)" (one reading a row), the filter chosen deciding the type; a new
// name may be typed, and no question about an existing file, which is appended to.
class QtLogFileDialog : public LogFileDialog {
public:
    // Runs a modal QFileDialog; nullopt on Cancel.
    std::optional<LogFileChoice> chooseLogFile(QWidget *parent) override;
};

// The "Log to File" panel of the "Visual Display" tab: the interval box, the line count, the
// logging box that stops a log, "Make New Log" and the name of the log's file. Once a log has
// ended, its count and file name stay, greyed, as the last log. The data log itself (schedule, file
// format, appends) lives in log::DataLog; the panel holds the controls, the log's 5 ms tick timer
// and the file dialog.
class LogPanel : public BevelPanel {
    Q_OBJECT
public:
    // What the panel uses from outside; each left null takes the real one (the system clock, a
    // QFileDialog, message boxes over the window).
    struct Services {
        log::Clock *clock = nullptr;
        LogFileDialog *fileDialog = nullptr;
        port::MessageSink *messages = nullptr;
    };

    // Creates the panel and its controls as a child of parent, with the real services.
    LogPanel(device::Program &program, QWidget *parent = nullptr);
    // Creates the panel with the services given.
    LogPanel(device::Program &program, const Services &services, QWidget *parent = nullptr);
    ~LogPanel() override;

    // The click of "Make New Log": the file dialog, then a new log in the file chosen.
    void makeNewLog();
    // One tick of the log's tick timer: a line when one is due.
    void timerTick();

    // The log behind the panel.
    log::DataLog &dataLog() { return *m_log; }
    // The log's tick timer, which asks whether a line is due every 5 ms on a fixed grid: started by
    // the first log made and then left running, each tick setting it for the next moment of the
    // grid, so a late tick does not move the ones after it.
    QTimer &lineTimer() { return m_lineTimer; }
    // "Logged:" while a log runs, "Last log:" once it has ended.
    QLabel *loggedLabel() const { return m_loggedLabel; }
    // The count of lines written (by the running log, or by the last one).
    QLabel *lineCountLabel() const { return m_lineCountLabel; }
    // The name of the running or last log's file (its full path in the tooltip); empty before
    // the first log.
    QLabel *fileLabel() const { return m_fileLabel; }
    // The interval in seconds.
    QLineEdit *intervalBox() const { return m_intervalBox; }
    // "Stop Logging" / "Not Logging to File", the box that ends a log.
    QPushButton *loggingButton() const { return m_loggingButton; }
    // "Make New Log".
    QPushButton *makeLogButton() const { return m_makeLog; }

signals:
    // A log started (true) or ended (false).
    void loggingChanged(bool logging);

private:
    // Makes the data log on the given clock, file dialog and message sink, or on the panel's own.
    void makeDataLog(const Services &services);
    // Builds the "Logged:" and delay labels and the green line count.
    void buildLabels(const QFont &font);
    // Builds the delay box, the logging set box and the "Make New Log" button.
    void buildControls(const QFont &font);
    // Sets up the timer that ticks the log.
    void setUpLineTimer();
    // Sets the tick timer for the next tick of the grid.
    void scheduleNextTick();
    // Connects the delay box, the buttons, the timer and the log's changes to what they do.
    void connectParts();
    void showState();
    // The count and file of the running log, or of the last one greyed once it has ended.
    void showCountAndFile(bool logging);

    device::Program &m_program;
    std::unique_ptr<log::Clock> m_ownClock;
    log::Clock *m_clock = nullptr;
    log::TickGrid m_tickGrid{log::kTickMilliseconds / 1000.0};
    std::unique_ptr<LogFileDialog> m_ownDialog;
    std::unique_ptr<port::MessageSink> m_ownMessages;
    LogFileDialog *m_dialog = nullptr;
    std::unique_ptr<log::DataLog> m_log;
    QTimer m_lineTimer;
    QLabel *m_loggedLabel = nullptr;
    QLabel *m_lineCountLabel = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLineEdit *m_intervalBox = nullptr;
    QPushButton *m_loggingButton = nullptr;
    QPushButton *m_makeLog = nullptr;
    bool m_logging = false;
    QString m_chosenFile; // the file of the log being made
    QString m_lastFile;   // the file of the log that ran last; empty before any
    QString m_lastCount;  // the count that log reached
};

} // namespace tq::ui
