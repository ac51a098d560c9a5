#include "ui/logpanel.h"

#include "log/logtestsupport.h"
#include "windowfixture.h"

#include "device/devices.h"
#include "device/program.h"
#include "log/datalog.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/devicenames.h"
#include "support/recordingsink.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using tq::logtest::FakeClock;
using tq::logtest::kHeader3301;
using tq::logtest::kHeader3302;
using tq::logtest::ReentrantSink;
using tq::logtest::writeFailure;
using tq::testsupport::readFile;
using tq::testsupport::TempDir;
using tq::ui::LogPanel;
namespace device = tq::device;

// What the user sees of the panel.
struct Look {
    QString count;
    bool loggedEnabled;
    QString boxCaption;
    bool boxSet;
    bool boxEnabled;
    bool makeEnabled;
    QString countCaption = "Logged:"; // "Last log:" once a log has ended
    QString file;                     // the log's file name under the buttons
    bool fileEnabled = false;         // greyed for the last log

    bool operator==(const Look &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Look &look)
{
    return out << "{" << look.countCaption.toStdString() << " '" << look.count.toStdString()
               << "' enabled " << look.loggedEnabled << ", box '" << look.boxCaption.toStdString()
               << "' set " << look.boxSet << " enabled " << look.boxEnabled << ", Make New Log "
               << look.makeEnabled << ", file '" << look.file.toStdString() << "' enabled "
               << look.fileEnabled << "}";
}

const Look kIdleAtStart{
    "0", false, "Not Logging to File", false, false, true, "Logged:", "", false};
const Look kIdle{"", false, "Not Logging to File", false, false, true, "Logged:", "", false};

Look look(const LogPanel &panel)
{
    return {panel.lineCountLabel()->text(),     panel.loggedLabel()->isEnabled(),
            panel.loggingButton()->text(),      panel.loggingButton()->isChecked(),
            panel.loggingButton()->isEnabled(), panel.makeLogButton()->isEnabled(),
            panel.loggedLabel()->text(),        panel.fileLabel()->text(),
            panel.fileLabel()->isEnabled()};
}

Look logging(const char *count, const char *file)
{
    return {count, true, "Stop Logging", true, true, false, "Logged:", file, true};
}

// Idle after a log: its count and file stay, greyed, as the last log.
Look lastLog(const char *count, const char *file)
{
    return {count, false, "Not Logging to File", false, false, true, "Last log:", file, false};
}

// The board's surroundings: 25.25 °C (code 513); the TQ3302's "Vin1".."Vin4" at codes 512, 256,
// 768 and 640.
tq::sim::EnvironmentSettings surroundings()
{
    tq::sim::EnvironmentSettings settings;
    settings.temperature = 25.25;
    settings.tq3302In = {1.25, 0.625, 1.875, 1.5625};
    settings.tq3303In = 1.25;
    return settings;
}

class LogPanelTest : public ::testing::Test {
protected:
    LogPanelTest()
    {
        program.startUp({});
        program.setSettleCount(0);
        clock.setTimeOfDay(14, 3, 27.0);
    }

    QString file(const char *name) const { return QString::fromStdString(dir.file(name)); }

    tq::sim::SimulatedPort port{tq::sim::Environment(surroundings())};
    tq::port::LinuxVersionSource os;
    ReentrantSink messages;
    device::Program program{port, os, messages};
    FakeClock clock;
    tq::ui::test::QueuedLogDialog dialog;
    TempDir dir;
    LogPanel panel{program, LogPanel::Services{&clock, &dialog, &messages}};
};

// Each caption of the logging button stands clear of the button's border, disabled as when
// idle or enabled as when logging; and the panel draws one frame round its buttons, not two.
TEST_F(LogPanelTest, LoggingButtonCaptionsClearOfTheBorderAndOneFrame)
{
    QPushButton *button = panel.loggingButton();
    const QFontMetrics metrics(button->font());
    for (const char *caption : {"Not Logging to File", "Stop Logging"}) {
        // At least 4 pixels on each side of the text inside the button.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(caption)) + 8, button->width())
            << caption;
        EXPECT_LE(metrics.height() + 4, button->height()) << caption;
    }
    EXPECT_GE(button->font().pointSizeF(), 6.0);
    EXPECT_FALSE(panel.innerLine());
}

// The log's tick timer is set each tick for the next moment of its 5 ms grid from the log's start:
// a tick that comes late (7 ms in) is followed by one at 10 ms, not 12; one past several moments
// waits only for the next of them.
TEST_F(LogPanelTest, TheTimerKeepsItsGridAfterALateTick)
{
    panel.intervalBox()->setText("0");
    dialog.answers.push_back(file("grid.csv"));
    panel.makeNewLog();
    QTimer &timer = panel.lineTimer();
    ASSERT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
    struct Step {
        double advance; // seconds since the tick before
        int wait;       // milliseconds to the next moment of the grid, rounded up
    };
    // Moments at 5, 10, 15 ... ms: ticks at 7, 10.4, 15 and 31 ms.
    for (const Step &step : {Step{0.007, 3}, Step{0.0034, 5}, Step{0.0046, 5}, Step{0.016, 4}}) {
        clock.advance(step.advance);
        panel.timerTick();
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(timer.interval(), step.wait) << "after " << step.advance << " s";
    }
    EXPECT_EQ(panel.dataLog().lineCount(), 4);
}

TEST_F(LogPanelTest, IdleAtStart)
{
    EXPECT_EQ(look(panel), kIdleAtStart);
    EXPECT_EQ(panel.intervalBox()->text(), "1");
    EXPECT_EQ(panel.intervalBox()->maxLength(), 4);
    EXPECT_FALSE(panel.lineTimer().isActive());
    EXPECT_EQ(panel.caption(), "Log to File");
}

TEST_F(LogPanelTest, MakeNewLogGoesLoggingAndAppendsTheHeader)
{
    dialog.answers.push_back(file("run.csv"));
    QTest::mouseClick(panel.makeLogButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(look(panel), logging("0", "run.csv"));
    EXPECT_TRUE(panel.lineTimer().isActive());
    EXPECT_EQ(panel.lineTimer().interval(), 5);
    EXPECT_EQ(readFile(dir.file("run.csv")), kHeader3301);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LogPanelTest, CancelOrNoNameChangesNothing)
{
    dialog.answers = {std::nullopt, QString()};
    panel.makeNewLog();
    panel.makeNewLog();
    EXPECT_EQ(dialog.shown, 2);
    EXPECT_EQ(look(panel), kIdleAtStart);
    EXPECT_FALSE(panel.lineTimer().isActive());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LogPanelTest, NameNotEndingInCsvIsRefused)
{
    dialog.answers.push_back(file("run.CSV"));
    panel.makeNewLog();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(
        messages.messages()[0],
        (tq::port::Message{
            "Either an invalid filename or no file was selected, no settings were loaded.",
            "There was a Problem!", tq::port::MessageIcon::Warning, tq::port::MessageButtons::Ok}));
    EXPECT_EQ(look(panel), kIdle);
    EXPECT_FALSE(panel.lineTimer().isActive());
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.CSV")));
}

TEST_F(LogPanelTest, TicksWriteTheDisplayedValuesAndCount)
{
    dialog.answers.push_back(file("ticks.csv"));
    panel.makeNewLog();
    panel.timerTick();
    EXPECT_EQ(look(panel), logging(" 1", "ticks.csv"));
    panel.timerTick();
    EXPECT_EQ(panel.lineCountLabel()->text(), " 1") << "interval 1 s";

    // Another device: its header, then a line of its own readings, each taken for the line
    // since the visual display has read none of them yet.
    clock.advance(1.0);
    program.chooseDevice(tq::testsupport::kTq3302);
    port.board().clearRecord();
    panel.timerTick();
    EXPECT_EQ(look(panel), logging(" 2", "ticks.csv"));
    EXPECT_EQ(readFile(dir.file("ticks.csv")), kHeader3301 + "14:03:27,, 25.25\r\n" + kHeader3302 +
                                                   "14:03:28,, 25.25,1.250,0.625,1.875,1.563\r\n");
    std::vector<int> addresses;
    for (const tq::sim::BoardEvent &read : port.board().channelReads())
        addresses.push_back(read.value);
    EXPECT_EQ(addresses, (std::vector<int>{0, 3, 4, 1, 2})) << "the inputs in name order";
}

TEST_F(LogPanelTest, IntervalTypedTakesEffectAtTheNextTick)
{
    dialog.answers.push_back(file("typed.csv"));
    panel.makeNewLog();
    panel.timerTick();
    panel.intervalBox()->selectAll();
    QTest::keyClicks(panel.intervalBox(), "0");
    EXPECT_EQ(panel.dataLog().intervalText(), "0");
    panel.timerTick();
    panel.timerTick();
    EXPECT_EQ(panel.lineCountLabel()->text(), " 3");
    panel.intervalBox()->clear();
    panel.timerTick();
    EXPECT_EQ(panel.lineCountLabel()->text(), " 4") << "an empty box reads 0";
}

// A log that ends at its line limit leaves its true count on show: with a limit of 3 the fourth
// line ends it, and the file holds four lines.
TEST_F(LogPanelTest, LogEndedAtTheLineLimitShowsEveryLineItWrote)
{
    panel.dataLog().setLineLimit(3);
    panel.intervalBox()->setText("0");
    dialog.answers.push_back(file("full.csv"));
    panel.makeNewLog();
    for (int tick = 0; tick < 4; ++tick) {
        ASSERT_TRUE(panel.dataLog().logging()) << "before line " << tick + 1;
        clock.advance(0.005);
        panel.timerTick();
    }
    EXPECT_FALSE(panel.dataLog().logging());
    EXPECT_EQ(look(panel), lastLog(" 4", "full.csv"));
    EXPECT_EQ(panel.fileLabel()->toolTip(),
              QStringLiteral("Last log: %1, 4 lines").arg(file("full.csv")));
    const std::string line = "14:03:27,, 25.25\r\n";
    EXPECT_EQ(readFile(dir.file("full.csv")), kHeader3301 + line + line + line + line);
}

TEST_F(LogPanelTest, ClickOnTheSetBoxEndsTheLog)
{
    dialog.answers.push_back(file("stop.csv"));
    panel.makeNewLog();
    panel.timerTick();
    QTest::mouseClick(panel.loggingButton(), Qt::LeftButton);
    EXPECT_EQ(look(panel), lastLog(" 1", "stop.csv"));
    EXPECT_EQ(panel.fileLabel()->toolTip(),
              QStringLiteral("Last log: %1, 1 lines").arg(file("stop.csv")));
    EXPECT_EQ(panel.lineCountLabel()->palette().color(QPalette::Disabled, QPalette::WindowText),
              panel.palette().color(QPalette::Disabled, QPalette::Text))
        << "the last count greyed, not the running green";
    EXPECT_TRUE(panel.lineTimer().isActive()) << "the tick timer keeps running once started";
    clock.advance(2.0);
    panel.timerTick();
    EXPECT_EQ(readFile(dir.file("stop.csv")), kHeader3301 + "14:03:27,, 25.25\r\n");

    // A second log in the same file: a second header, the count from 1 again.
    dialog.answers.push_back(file("stop.csv"));
    panel.makeNewLog();
    panel.timerTick();
    EXPECT_EQ(look(panel), logging(" 1", "stop.csv"));
    EXPECT_EQ(readFile(dir.file("stop.csv")),
              kHeader3301 + "14:03:27,, 25.25\r\n" + kHeader3301 + "14:03:29,, 25.25\r\n");
}

// While a write failure's message is shown: the box grayed, Make New Log free again.
const Look kFailing{"0", true, "Stop Logging", false, true, true, "Logged:", "", false};

TEST_F(LogPanelTest, HeaderWriteFailureShowsTheMessageAndGoesIdleAtOnce)
{
    std::filesystem::create_symlink("/dev/full", dir.file("full.csv"));
    dialog.answers.push_back(file("full.csv"));
    std::optional<Look> whileShown;
    messages.whileShown = [&] { whileShown = look(panel); };
    panel.makeNewLog();

    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              writeFailure(dir.file("full.csv") + ": No space left on device"));
    Look failing = kFailing; // the file named, as the log that is failing
    failing.file = "full.csv";
    failing.fileEnabled = true;
    EXPECT_EQ(whileShown, failing);
    // No "Stop Logging" for a log that cannot be written; the file stays named as the last log.
    EXPECT_EQ(look(panel), lastLog("0", "full.csv"));
    EXPECT_EQ(panel.dataLog().path(), "0");
    clock.advance(1.0);
    panel.timerTick();
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(LogPanelTest, LineWriteFailureShowsTheMessageAndGoesIdle)
{
    dialog.answers.push_back(file("gone.csv"));
    panel.makeNewLog();
    EXPECT_EQ(look(panel), logging("0", "gone.csv"));
    std::filesystem::remove(dir.file("gone.csv"));
    std::filesystem::create_symlink("/dev/full", dir.file("gone.csv"));

    std::optional<Look> whileShown;
    messages.whileShown = [&] {
        whileShown = look(panel);
        clock.advance(1.0);
        panel.timerTick(); // the tick timer keeps ticking under a message box
    };
    panel.timerTick();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              writeFailure(dir.file("gone.csv") + ": No space left on device"));
    Look failing = kFailing; // the file still named as the running log's
    failing.file = "gone.csv";
    failing.fileEnabled = true;
    EXPECT_EQ(whileShown, failing);
    EXPECT_EQ(look(panel), lastLog("0", "gone.csv")) << "the log that failed is the last log";
    EXPECT_EQ(panel.dataLog().path(), "0");
}

// The tick timer itself drives the log: its own timer events, sent by hand, each write a line.
TEST(LogPanelTimer, LinesComeFromTheRunningTimer)
{
    tq::sim::SimulatedPort port;
    tq::port::LinuxVersionSource os;
    tq::testsupport::RecordingMessageSink messages;
    device::Program program{port, os, messages};
    program.selectDevice(tq::testsupport::kTq3301);
    tq::ui::test::QueuedLogDialog dialog;
    TempDir dir;
    LogPanel panel{program, LogPanel::Services{nullptr, &dialog, &messages}};
    panel.intervalBox()->setText("0");
    dialog.answers.push_back(QString::fromStdString(dir.file("timer.csv")));
    panel.makeNewLog();
    QTimer &timer = panel.lineTimer();
    ASSERT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 5);
    for (int i = 0; i < 5; ++i) {
        QTimerEvent tick(timer.timerId());
        QCoreApplication::sendEvent(&timer, &tick);
    }
    EXPECT_EQ(panel.dataLog().lineCount(), 5);
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
