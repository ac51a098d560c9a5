#pragma once

#include "log/logtestsupport.h"
#include "support/boardevents.h"

#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/recordingport.h"
#include "support/recordingsink.h"
#include "ui/bevelpanel.h"
#include "ui/logpanel.h"
#include "ui/mainform.h"
#include "ui/registerview.h"
#include "widgets/clickablelabel.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QSettings;
class QLineEdit;
class QWidget;

namespace tq::widgets {
class LinearGauge;
}

namespace tq::ui::test {

// Answers the log panel's file dialog with the names queued, then with Cancel.
class QueuedLogDialog : public LogFileDialog {
public:
    std::deque<std::optional<LogFileChoice>> answers;
    int shown = 0;
    // The next name (and type) queued; nullopt (Cancel) when none is left.
    std::optional<LogFileChoice> chooseLogFile(QWidget *) override;
};

// How a test starts the window.
struct StartOptions {
    std::string commandLine;
    bool engineering = false;
    bool recordPort = false;  // put a RecordingPort between the program and the board
    bool boardAbsent = false; // the port with no board on it
    // The main window's maker of the board's bench window; none when empty.
    std::function<QWidget *(QWidget *owner)> benchWindow = nullptr;
    // The clock of the board's drift; the real clock when empty.
    sim::Environment::Clock clock = nullptr;
    // The SCPI server the window is to run (started by the test with startScpi).
    std::optional<ScpiServing> scpi = std::nullopt;
    // Where the window keeps its size and place; nowhere when null.
    QSettings *settings = nullptr;
};

// A fresh simulated board, program and window for each test, driven as a user would.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override;

    // (Re)builds board, program and window and shows the window.
    void start(const StartOptions &options = {});
    // Surroundings with every value fixed: 25 °C, all inputs 1 V.
    static sim::EnvironmentSettings fixedSettings();

    sim::EvalBoard &board() { return m_port->board(); }
    sim::SimulatedPort &simulatedPort() { return *m_port; }
    device::Program &program() { return *m_program; }
    MainForm &form() { return *m_form; }
    RegisterView &view() { return m_form->registerView(); }
    testsupport::RecordingMessageSink &messages() { return m_messages; }
    testsupport::RecordingPort &recording() { return *m_recording; }
    // The log panel's clock and file dialog.
    logtest::FakeClock &logClock() { return m_logClock; }
    QueuedLogDialog &logDialog() { return m_logDialog; }
    // The program's clock, which times the board checks and the readings: the log's monotonic
    // clock, so a reading's time is placed on the log's wall clock as in the real window. It
    // stands still until moved.
    double programSeconds() const { return m_logClock.monotonicSeconds(); }
    // Moves the log's and the program's clocks forward together.
    void advanceClocks(double seconds);
    // Runs the window's timers as the event loop would, in 5 ms steps of the fake clocks, for
    // seconds (or until until() holds after a step): the log's tick every step, the visual
    // display's every 50 ms and the continuous reading every 100 ms, each while its timer is
    // on. The seconds spent.
    double runTimers(double seconds, const std::function<bool()> &until = {});

    // Fixes the temperature so that it reads code.
    void setTemperatureCode(int code);
    // Fixes a TQ3302 input ("Vin1".. "Vin4" by number) so that it reads code.
    void setTq3302InputCode(int number, int code);
    // Fixes the TQ3303 input so that it reads code.
    void setTq3303InputCode(int code);

    // Chooses an item from a combo box's list, as a user does with the drop-down list.
    void chooseFromList(QComboBox *combo, const QString &text);
    // Clicks the tab's caption.
    void openTab(int index);
    // A left click in the middle of widget.
    void click(QWidget *widget);
    // Replaces the text of a box by typing text into it.
    void typeInto(QLineEdit *box, const QString &text);
    // Selects the over-temperature limit on the "Read/Write" tab, as a click on its entry does,
    // and forgets the board's record.
    void selectLimit();
    // The point on the middle of the gauge's scale at value.
    static QPoint gaugePoint(const widgets::LinearGauge *gauge, double value);
    // Drags the gauge's pointer with the left button from scale value from to scale value to.
    void dragGaugePointer(widgets::LinearGauge *gauge, double from, double to);
    // Deletes what was closed with deleteLater.
    void flushDeletes();

    // The visible digits from left to right, as a user reads them.
    QString digitsShown();
    // The board's record since the last clearRecord.
    std::vector<sim::BoardEvent> events() { return board().record(); }

private:
    port::FixedVersionSource m_os{"Linux test"};
    logtest::FakeClock m_logClock;
    QueuedLogDialog m_logDialog;
    long long m_timerSteps = 0;
    testsupport::RecordingMessageSink m_messages;
    std::unique_ptr<sim::SimulatedPort> m_port;
    std::unique_ptr<testsupport::RecordingPort> m_recording;
    std::unique_ptr<device::Program> m_program;
    std::unique_ptr<MainForm> m_form;
};

// Readable board events in failure messages.
std::string describe(const sim::BoardEvent &event);
std::string describe(const std::vector<sim::BoardEvent> &events);

} // namespace tq::ui::test
