/*
 * Builds the simulated board, device program and main window for each UI test, and drives them as
 * a user would: clicks on tabs and gauges, combo-box popups and typed text. start wires a
 * SimulatedPort, optionally wrapped in a RecordingPort, into a Program whose clock is the fake log
 * clock, then gives the form the program, message sink, clock and queued file dialog. runTimers
 * stands in for the event loop's timers by stepping that clock in 5 ms steps and calling each tick
 * by hand. The setters turn a wanted code into a temperature, code / 4 − 103 °C, or a voltage,
 * code × 2.5 / 1024 V.
 */
#include "windowfixture.h"

#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/clickablelabel.h"
#include "widgets/lineargauge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <sstream>

namespace tq::ui::test {

// Each call counts as one showing. Answers are taken from the front, and an empty queue gives
// nullopt, the same as a queued nullopt.
std::optional<LogFileChoice> QueuedLogDialog::chooseLogFile(QWidget *)
{
    ++shown;
    if (answers.empty()) {
        return std::nullopt;
    }
    // Taken by swap: a copy here makes GCC 12 warn, wrongly, of an uninitialised QString.
    std::optional<LogFileChoice> answer;
    answer.swap(answers.front());
    answers.pop_front();
    return answer;
}

void WindowTest::TearDown()
{
    // The form goes first, and its deleteLater objects are flushed, while the program and port it
    // was built on still exist; the other members then go in reverse order of declaration.
    m_form.reset();
    flushDeletes();
}

void WindowTest::start(const StartOptions &options)
{
    // Same order on a rebuild: first the form that was given the program, then the pending
    // deletes, then the program and the recording port, and only then is the port replaced.
    m_form.reset();
    flushDeletes();
    m_program.reset();
    m_recording.reset();
    m_messages.clear();
    m_port = std::make_unique<sim::SimulatedPort>(sim::Environment(fixedSettings(), options.clock),
                                                  options.boardAbsent
                                                      ? sim::SimulatedPort::Connector::Empty
                                                      : sim::SimulatedPort::Connector::Board);
    port::PortLibrary *library = m_port.get();
    // With recordPort, the program gets the RecordingPort built over the simulated port instead of
    // the port itself.
    if (options.recordPort) {
        m_recording = std::make_unique<testsupport::RecordingPort>(*m_port);
        library = m_recording.get();
    }
    // The program's clock reads m_logClock, so advanceClocks moves the program's time and the
    // log's time together.
    m_program = std::make_unique<device::Program>(*library, m_os, m_messages,
                                                  [this] { return m_logClock.monotonicSeconds(); });
    WindowServices services;
    services.messages = &m_messages;
    services.logClock = &m_logClock;
    services.logFileDialog = &m_logDialog;
    services.settings = options.settings;
    MainFormOptions formOptions;
    formOptions.commandLine = options.commandLine;
    formOptions.engineering = options.engineering;
    formOptions.benchWindow = options.benchWindow;
    formOptions.scpi = options.scpi;
    m_form = std::make_unique<MainForm>(*m_program, services, formOptions);
    m_form->show();
    // A failed ASSERT here returns from start only. The window must be exposed before synthetic
    // mouse events can reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
}

sim::EnvironmentSettings WindowTest::fixedSettings()
{
    sim::EnvironmentSettings settings;
    settings.temperature = 25.0;
    settings.tq3302In = {1.0, 1.0, 1.0, 1.0};
    settings.tq3303In = 1.0;
    return settings;
}

void WindowTest::setTemperatureCode(int code)
{
    sim::EnvironmentSettings settings = board().environment().settings();
    // For example, code 700 gives 175 − 103 = 72 °C.
    settings.temperature = code / 4.0 - 103.0;
    board().environment().setSettings(settings);
}

void WindowTest::setTq3302InputCode(int number, int code)
{
    sim::EnvironmentSettings settings = board().environment().settings();
    // number counts from 1, and at() throws outside 1..4. Code 512 gives 1.25 V.
    settings.tq3302In.at(number - 1) = code * 2.5 / 1024.0;
    board().environment().setSettings(settings);
}

void WindowTest::setTq3303InputCode(int code)
{
    sim::EnvironmentSettings settings = board().environment().settings();
    settings.tq3303In = code * 2.5 / 1024.0;
    board().environment().setSettings(settings);
}

void WindowTest::advanceClocks(double seconds)
{
    m_logClock.advance(seconds);
}

double WindowTest::runTimers(double seconds, const std::function<bool()> &until)
{
    constexpr double kStep = 0.005;
    // For example, 0.25 s is 50 steps. Less than 2.5 ms rounds to no steps and returns 0.
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 1; i <= steps; ++i) {
        advanceClocks(kStep);
        // The count runs on across calls, so the cadence keeps its phase. Two calls of 25 ms (5
        // steps each) give one visual tick, on the tenth step.
        ++m_timerSteps;
        if (m_timerSteps % 20 == 0 && view().continuousReadTimer().isActive()) {
            view().showRegister();
        }
        if (m_timerSteps % 10 == 0 && m_form->visualDisplay().visualTimer().isActive()) {
            m_form->visualDisplay().visualTick();
        }
        if (m_form->logPanel()->lineTimer().isActive()) {
            m_form->logPanel()->timerTick();
        }
        // until is checked after the step's ticks, and the time returned is i × 5 ms.
        if (until && until()) {
            return i * kStep;
        }
    }
    return steps * kStep;
}

void WindowTest::chooseFromList(QComboBox *combo, const QString &text)
{
    // The match is exact and case-sensitive. A missing item fails and returns before the popup
    // opens.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    // Choosing through the popup and Return makes the combo box emit activated, as it does for a
    // user's choice, which setCurrentIndex on the box would not.
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // The closed list shows that Return took the choice.
    ASSERT_FALSE(list->isVisible());
}

void WindowTest::openTab(int index)
{
    QTabBar *bar = m_form->tabs()->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(m_form->tabs()->currentIndex(), index);
}

void WindowTest::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void WindowTest::selectLimit()
{
    openTab(1);
    click(view().entry(0));
    board().clearRecord();
}

QPoint WindowTest::gaugePoint(const widgets::LinearGauge *gauge, double value)
{
    // x is the middle of the scale; y comes from the gauge's own value-to-pixel mapping, rounded,
    // so a drag can land a pixel off its value.
    return QPoint(static_cast<int>(gauge->scaleRect().center().x()),
                  static_cast<int>(std::lround(gauge->yForValue(value))));
}

void WindowTest::dragGaugePointer(widgets::LinearGauge *gauge, double from, double to)
{
    QTest::mousePress(gauge, Qt::LeftButton, {}, gaugePoint(gauge, from));
    QTest::mouseMove(gauge, gaugePoint(gauge, to));
    QTest::mouseRelease(gauge, Qt::LeftButton, {}, gaugePoint(gauge, to));
}

void WindowTest::typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // The old text is cleared first, so the typed text replaces it rather than joining it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void WindowTest::flushDeletes()
{
    // Deletions in the first pass can post further events or deleteLater calls, which
    // processEvents and the second pass then handle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString WindowTest::digitsShown()
{
    // Left to right: bit7 .. bit0, then bit9 and bit8 when they are shown.
    QString shown;
    for (int k : {7, 6, 5, 4, 3, 2, 1, 0, 9, 8}) {
        widgets::ClickableLabel *digit = view().bitDigit(k);
        // Hidden digits are skipped, so a register shown with 8 bits gives 8 characters.
        if (!digit->isHidden()) {
            shown += digit->text();
        }
    }
    return shown;
}

std::string describe(const sim::BoardEvent &event)
{
    std::ostringstream out;
    // gtest's PrintTo overload for the event is used, so these texts match how gtest prints events
    // elsewhere.
    sim::PrintTo(event, &out);
    return out.str();
}

std::string describe(const std::vector<sim::BoardEvent> &events)
{
    std::string text;
    for (const sim::BoardEvent &event : events) {
        // Every event, the last one too, is followed by "; ", and an empty record gives an empty
        // string.
        text += describe(event) + "; ";
    }
    return text;
}

} // namespace tq::ui::test
