// Readings that stay true while the window runs: a log's lines hold readings taken for them
// whichever tab is shown, each line stands under the header of its own device, the chart never
// carries another device's value, and the red line follows the board away and back.

#include "windowfixture.h"

#include "device/program.h"
#include "log/datalog.h"
#include "support/files.h"
#include "ui/logpanel.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/colourbutton.h"
#include "widgets/stripchart.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <ostream>

namespace tq::ui::test {
namespace {

using logtest::kHeader3302;
using logtest::kHeader3303;

// The text of a log line after its time: the fields the test compares.
std::string afterTime(const std::string &line)
{
    return line.substr(line.find(",,"));
}

class FreshReadingsTest : public WindowTest {
protected:
    // The TQ3302's inputs for second s: the four voltages 0, 0.625, 1.25 and 1.875 (codes 0,
    // 256, 512, 768) turned by s places, so that every input changes every second; the board at
    // 20 + s °C.
    void setSecond(int s)
    {
        sim::EnvironmentSettings settings = board().environment().settings();
        settings.temperature = 20.0 + s;
        for (int k = 0; k < 4; ++k)
            settings.tq3302In[static_cast<std::size_t>(k)] = ((k + s) % 4) * 0.625;
        board().environment().setSettings(settings);
    }

    // What a TQ3302 line holds after its time for second s ("Vin1".."Vin4" in that order).
    static std::string tq3302Line(int s)
    {
        const char *volts[] = {"0.000", "0.625", "1.250", "1.875"};
        std::string line = ",, " + std::to_string(20 + s);
        for (int k = 0; k < 4; ++k)
            line += std::string(",") + volts[(k + s) % 4];
        return line;
    }

    // Starts a log into name on the "Visual Display" tab with the device chosen there.
    std::string startLog(const char *device, const char *name)
    {
        openTab(2);
        chooseFromList(form().visualDeviceBox(), QString::fromLatin1(device));
        const std::string path = m_dir.file(name);
        logDialog().answers.push_back(QString::fromStdString(path));
        click(form().logPanel()->makeLogButton());
        EXPECT_TRUE(form().logPanel()->dataLog().logging());
        return path;
    }

    void stopLog()
    {
        click(form().logPanel()->loggingButton());
        EXPECT_FALSE(form().logPanel()->dataLog().logging());
    }

private:
    testsupport::TempDir m_dir;
};

TEST_F(FreshReadingsTest, ALogBehindTheReadWriteTabHoldsReadingsTakenForEachLine)
{
    setSecond(0);
    const std::string path = startLog("TQ3302", "tabs.csv");
    runTimers(0.5); // the first line, then half a second of readings
    openTab(1);
    EXPECT_TRUE(form().visualDisplay().visualTimer().isActive())
        << "the readings go on while a log runs";

    for (int s = 1; s <= 8; ++s) {
        setSecond(s);
        runTimers(1.0);
    }
    stopLog();
    EXPECT_FALSE(form().visualDisplay().visualTimer().isActive())
        << "with the log ended, the \"Read/Write\" tab stops the readings again";

    const std::vector<std::string> lines = testsupport::crlfLines(testsupport::readFile(path));
    // The header's four lines, the first line, then one line per second, each 0.5 s after its
    // second's values were set: every input has been read again since.
    ASSERT_EQ(lines.size(), 4u + 9u) << testsupport::readFile(path);
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(afterTime(lines[static_cast<std::size_t>(4 + s)]), tq3302Line(s))
            << "line of second " << s;
}

TEST_F(FreshReadingsTest, EveryLineStandsUnderTheHeaderOfItsOwnDevice)
{
    setSecond(0);
    sim::EnvironmentSettings settings = board().environment().settings();
    settings.tq3303In = 1000 * 2.5 / 1024; // 2.441 V: no TQ3302 input holds it
    board().environment().setSettings(settings);

    const std::string path = startLog("TQ3302", "devices.csv");
    runTimers(2.0);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3303"));
    runTimers(2.0);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
    runTimers(1.0);
    stopLog();

    // Each block: a header, then lines of its device only, the first of them taken 5 ms after
    // the change; the lines per block follow the interval of 1 s and where the changes fell.
    const std::string text = testsupport::readFile(path);
    const std::string l3302 = tq3302Line(0);
    const std::string l3303 = ",, 20,2.441";
    const std::vector<std::string> all = testsupport::crlfLines(text);
    std::vector<std::string> shape;
    for (const std::string &line : all) {
        if (line.empty() || line.find("Log File") != std::string::npos)
            shape.push_back(line);
        else if (line.rfind("Time", 0) == 0)
            shape.push_back(line);
        else
            shape.push_back(afterTime(line));
    }
    const std::string columns3302 = testsupport::crlfLines(kHeader3302)[3];
    const std::string columns3303 = testsupport::crlfLines(kHeader3303)[3];
    const std::vector<std::string> want = {"", "TQ3302 Log File", "", columns3302, l3302, l3302, //
                                           "", "TQ3303 Log File", "", columns3303, l3303, l3303, //
                                           "", "TQ3302 Log File", "", columns3302, l3302};
    EXPECT_EQ(shape, want) << text;
    // The log has ended: its five lines stay on the panel as the last log's count.
    EXPECT_EQ(form().logPanel()->loggedLabel()->text(), "Last log:");
    EXPECT_EQ(form().logPanel()->lineCountLabel()->text(), " 5");
}

TEST_F(FreshReadingsTest, TheFirstChartPointsAfterADeviceChangeHoldNoOtherDevicesValue)
{
    setSecond(1); // TQ3302 "Vin3" (address 1) at 1.875 V
    sim::EnvironmentSettings settings = board().environment().settings();
    settings.tq3303In = 1000 * 2.5 / 1024;
    board().environment().setSettings(settings);
    openTab(2);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
    runTimers(0.5);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3303"));
    runTimers(0.5);

    const widgets::StripChart *chart = form().visualDisplay().inputsChart();
    const widgets::TraceHistory &vin = chart->history(1);
    ASSERT_GT(vin.count(), 0);
    for (std::int64_t i = vin.firstRawIndex(); i < vin.count(); ++i) {
        EXPECT_NE(vin.slotAt(i), widgets::TraceHistory::Slot::Gap) << "slot " << i;
        if (vin.slotAt(i) == widgets::TraceHistory::Slot::Value) {
            EXPECT_EQ(vin.rawAt(i), 2.44140625f) << "slot " << i << " holds another device's value";
        }
    }
    // Half a second of the TQ3303 reads its temperature and Vin in turn, one every 50 ms with a
    // rest tick after them: Vin three or four times, each once.
    EXPECT_GE(vin.pointCount(), 3);
    EXPECT_LE(vin.pointCount(), 4);
}

// Which timer reads while the board goes away and comes back.
enum class Reader { ContinuousReading, VisualDisplay, Log };

void PrintTo(Reader reader, std::ostream *os)
{
    const char *names[] = {"continuous reading", "visual display", "log"};
    *os << names[static_cast<int>(reader)];
}

class BoardAwayTest : public FreshReadingsTest, public ::testing::WithParamInterface<Reader> {
protected:
    void startReading()
    {
        switch (GetParam()) {
        case Reader::ContinuousReading:
            openTab(1);
            click(view().continuousButton());
            ASSERT_TRUE(view().continuousReadTimer().isActive());
            break;
        case Reader::VisualDisplay:
            openTab(2);
            break;
        case Reader::Log:
            startLog("TQ3301", "away.csv");
            openTab(0);
            break;
        }
    }
    bool redLineShown() { return form().noBoardLine(form().tabs()->currentIndex())->isVisible(); }
};

TEST_P(BoardAwayTest, TheRedLineFollowsTheBoardWithinASecond)
{
    startReading();
    runTimers(2.0);
    ASSERT_FALSE(redLineShown());

    simulatedPort().setConnector(sim::SimulatedPort::Connector::Empty);
    EXPECT_LE(runTimers(3.0, [this] { return redLineShown(); }), 1.0);
    EXPECT_TRUE(redLineShown());
    EXPECT_TRUE(form().boardLabel()->text().startsWith("No board answers at Simulated board"));

    board().clearRecord();
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Board);
    EXPECT_LE(runTimers(3.0, [this] { return !redLineShown(); }), 1.05);
    EXPECT_FALSE(redLineShown());
    EXPECT_EQ(form().boardLabel()->text(), "Simulated board");
    EXPECT_EQ(board().limitWrites(),
              (std::vector<sim::BoardEvent>{testsupport::limitWrite(sim::Chip::TQ3303, 153),
                                            testsupport::limitWrite(sim::Chip::TQ3302, 153),
                                            testsupport::limitWrite(sim::Chip::TQ3301, 153)}))
        << "the chips get back the limits the window shows";
}

INSTANTIATE_TEST_SUITE_P(Readers, BoardAwayTest,
                         ::testing::Values(Reader::ContinuousReading, Reader::VisualDisplay,
                                           Reader::Log));

TEST_F(FreshReadingsTest, AChipThatDoesNotDriveItsLineIsNamedOnTheRedLine)
{
    openTab(2);
    sim::BoardFaults faults;
    faults.missing[static_cast<std::size_t>(sim::Chip::TQ3301)] = true;
    board().setFaults(faults);
    runTimers(0.1);
    const QString notice = QStringLiteral("TQ3301 does not drive its data line: temperature code "
                                          "1023 (152.75 °C is above what the chip measures)");
    EXPECT_TRUE(form().noBoardLine(2)->isVisible());
    EXPECT_EQ(form().noBoardLine(2)->text(), notice);
    EXPECT_EQ(form().boardLabel()->text(), "Simulated board") << "the board itself answers";

    board().setFaults({});
    runTimers(0.1);
    EXPECT_FALSE(form().noBoardLine(2)->isVisible());
}

// A chip taken off the board and put back while one of the window's timers reads it: the red
// line names it within a second and goes within a second of its return, and the chip, which
// comes back as after power-up, gets the limit that Read/Write shows again.
class ChipAwayTest : public BoardAwayTest {
protected:
    void startReadingTq3303()
    {
        switch (GetParam()) {
        case Reader::ContinuousReading:
            openTab(1);
            chooseFromList(form().deviceBox(), QStringLiteral("TQ3303"));
            click(view().entry(2)); // "Vin": only the input is read, never the temperature
            click(view().continuousButton());
            ASSERT_TRUE(view().continuousReadTimer().isActive());
            break;
        case Reader::VisualDisplay:
            openTab(2);
            chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3303"));
            break;
        case Reader::Log:
            startLog("TQ3303", "chip.csv");
            openTab(0);
            break;
        }
    }
    void setMissing(bool missing)
    {
        sim::BoardFaults faults;
        faults.missing[static_cast<std::size_t>(sim::Chip::TQ3303)] = missing;
        board().setFaults(faults);
    }
};

TEST_P(ChipAwayTest, TheRedLineAndTheLimitFollowTheChip)
{
    startReadingTq3303();
    runTimers(1.0);
    ASSERT_FALSE(redLineShown());

    setMissing(true);
    EXPECT_LE(runTimers(3.0, [this] { return redLineShown(); }), 1.0);
    EXPECT_EQ(form().noBoardLine(form().tabs()->currentIndex())->text(),
              QStringLiteral("TQ3303 does not drive its data line: temperature code 1023 (152.75 "
                             "°C is above what the chip measures)"));
    runTimers(2.0);
    EXPECT_TRUE(redLineShown()) << "the line stays while the chip is away";

    board().clearRecord();
    setMissing(false);
    EXPECT_EQ(board().limitCode(sim::Chip::TQ3303), -1) << "back as after power-up";
    EXPECT_LE(runTimers(3.0, [this] { return !redLineShown(); }), 1.0);
    EXPECT_FALSE(redLineShown());
    EXPECT_EQ(board().limitWrites(),
              (std::vector<sim::BoardEvent>{testsupport::limitWrite(sim::Chip::TQ3303, 153)}));
    EXPECT_EQ(board().limitCode(sim::Chip::TQ3303), 153);
    EXPECT_TRUE(board().protocolErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Readers, ChipAwayTest,
                         ::testing::Values(Reader::ContinuousReading, Reader::VisualDisplay,
                                           Reader::Log));

TEST_F(FreshReadingsTest, ADeviceChoiceClearsTheEntryBoxesAndTheirColours)
{
    selectLimit();
    typeInto(view().hexEntryBox(), QStringLiteral("7F"));
    typeInto(view().decimalEntryBox(), QStringLiteral("12"));
    ASSERT_EQ(view().hexEntryButton()->colour(), kChangedRed);
    chooseFromList(form().deviceBox(), QStringLiteral("TQ3303"));
    EXPECT_EQ(view().hexEntryBox()->text(), "00");
    EXPECT_EQ(view().decimalEntryBox()->text(), "00");
    EXPECT_EQ(view().hexEntryButton()->colour(), kSelectedGreen);
    EXPECT_EQ(view().decimalEntryButton()->colour(), kSelectedGreen);
}

} // namespace
} // namespace tq::ui::test
