// The Visual Display's charts and log hold what the chips measured, once each and at its time:
// one point per conversion, the time since the chart started whatever was shown in between, a
// window opened on a chart that never shows one device's points under another's names, and a
// log whose lines keep their time with empty fields where no chip answered. The simulated
// board's record says what was converted.

#include "windowfixture.h"

#include "support/files.h"
#include "ui/logpanel.h"
#include "ui/visualdisplay.h"
#include "widgets/chartexport.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/stripchart.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>

namespace tq::ui::test {
namespace {

using widgets::StripChart;
using widgets::TraceHistory;

// The rows of a chart's CSV export, each split at its commas (the header first).
std::vector<QStringList> csvRows(const QByteArray &csv)
{
    std::vector<QStringList> rows;
    for (const QByteArray &line : csv.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            rows.push_back(text.split(QLatin1Char(',')));
    }
    return rows;
}

class ChartReadingsTest : public WindowTest {
protected:
    VisualDisplay &visual() { return form().visualDisplay(); }
    void showDevice(const char *name)
    {
        chooseFromList(form().visualDeviceBox(), QString::fromLatin1(name));
    }
    // Channel reads the board saw, by address.
    std::map<int, int> readsByAddress()
    {
        std::map<int, int> reads;
        for (const sim::BoardEvent &read : board().channelReads())
            ++reads[read.value];
        return reads;
    }
    widgets::ChartMeasureTool &tool(StripChart *chart)
    {
        auto *found = chart->findChild<widgets::ChartMeasureTool *>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    testsupport::TempDir dir;
};

TEST_F(ChartReadingsTest, EachConversionIsOnePointOfItsTraceAndOneFieldOfTheExport)
{
    openTab(2);
    showDevice("TQ3302");
    board().clearRecord();
    runTimers(3.0);

    StripChart *chart = visual().inputsChart();
    const std::map<int, int> reads = readsByAddress();
    ASSERT_EQ(reads.size(), 5u) << "the temperature and the four inputs";
    for (const auto &[address, count] : reads) {
        EXPECT_GE(count, 9) << address;
        EXPECT_EQ(chart->history(address).pointCount(), count) << "trace " << address;
    }

    // Every row of the export holds the one reading its tick took; a held value is no row.
    const std::vector<QStringList> rows = csvRows(widgets::chartDataCsv(*chart, {0.0, 1e9}));
    ASSERT_GT(rows.size(), 1u);
    std::map<int, int> fields;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        int filled = 0;
        for (int c = 1; c < rows[r].size(); ++c) {
            if (!rows[r][c].isEmpty()) {
                ++filled;
                ++fields[c];
            }
        }
        EXPECT_EQ(filled, 1) << rows[r].join(QLatin1Char(',')).toStdString();
    }
    int exported = 0;
    for (const auto &[column, count] : fields)
        exported += count;
    int converted = 0;
    for (const auto &[address, count] : reads)
        converted += count;
    EXPECT_EQ(exported, converted);
}

TEST_F(ChartReadingsTest, TheTq3301ChartKeepsTheTimeSpentOnAnotherDevice)
{
    openTab(2);
    runTimers(2.0);
    showDevice("TQ3302");
    runTimers(6.0);
    showDevice("TQ3301");
    runTimers(1.0);

    const StripChart *chart = visual().temperatureChart();
    const std::vector<QStringList> rows = csvRows(widgets::chartDataCsv(*chart, {0.0, 1e9}));
    ASSERT_GT(rows.size(), 30u);
    double before = -1.0;
    double after = -1.0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const double t = rows[r][0].toDouble();
        EXPECT_FALSE(t > 2.0 && t < 8.0) << "a point at " << t << " s while the TQ3302 was shown";
        if (t <= 2.0)
            before = std::max(before, t);
        else if (after < 0)
            after = t;
    }
    EXPECT_GE(before, 1.9);
    EXPECT_GE(after, 8.0) << "the first point back stands at its time, not right after the last";
    EXPECT_LE(after, 8.1);

    // The six seconds away hold no point, and are longer than the chart joins across.
    const TraceHistory &history = chart->history(0);
    const auto first = static_cast<std::int64_t>(before / chart->sampleInterval()) + 1;
    const auto last = static_cast<std::int64_t>(after / chart->sampleInterval());
    for (std::int64_t slot = first; slot < last; ++slot)
        ASSERT_NE(history.slotAt(slot), TraceHistory::Slot::Value) << slot;
    EXPECT_GT((after - before), chart->joinLimit());
}

TEST_F(ChartReadingsTest, TheOpenedWindowFollowsTheChartShownAcrossDeviceChanges)
{
    openTab(2);
    showDevice("TQ3302");
    runTimers(1.0);
    tool(visual().inputsChart()).openWindow();
    StripChart *window = tool(visual().inputsChart()).windowChart();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caption(0), QStringLiteral("TQ3302 Temperature"));
    EXPECT_GT(window->history(3).pointCount(), 0) << "the TQ3302's Vin1";

    showDevice("TQ3303");
    runTimers(1.0);
    EXPECT_EQ(window->caption(0), QStringLiteral("TQ3303 Temperature"));
    EXPECT_EQ(window->legendName(1), QStringLiteral("Vin"));
    EXPECT_FALSE(window->isTraceVisible(3)) << "no TQ3302 trace under the TQ3303's names";
    EXPECT_EQ(window->history(3).pointCount(), 0);
    EXPECT_EQ(window->history(1).pointCount(), visual().inputsChart()->history(1).pointCount());
    EXPECT_GT(window->history(1).pointCount(), 0);

    showDevice("TQ3301");
    runTimers(1.0);
    widgets::ChartMeasureTool &tq3301 = tool(visual().temperatureChart());
    ASSERT_EQ(tq3301.windowChart(), window) << "the same window, now on the TQ3301's chart";
    EXPECT_EQ(tool(visual().inputsChart()).windowChart(), nullptr);
    EXPECT_EQ(window->caption(0), QStringLiteral("TQ3301 Temperature"));
    EXPECT_EQ(window->history(0).pointCount(),
              visual().temperatureChart()->history(0).pointCount());
    EXPECT_EQ(window->history(1).pointCount(), 0);
}

TEST_F(ChartReadingsTest, ALogAcrossAnAbsentBoardKeepsItsTimesWithEmptyFields)
{
    openTab(2);
    form().logPanel()->intervalBox()->setText(QStringLiteral("0.5"));
    const std::string path = dir.file("absent.csv");
    logDialog().answers.push_back(QString::fromStdString(path));
    click(form().logPanel()->makeLogButton());
    runTimers(2.0);
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Empty);
    runTimers(2.0);
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Board);
    runTimers(2.5);
    click(form().logPanel()->loggingButton());

    const std::vector<std::string> lines = testsupport::crlfLines(testsupport::readFile(path));
    ASSERT_EQ(lines.size(), 4u + 13u) << testsupport::readFile(path);
    std::vector<std::string> temperatures;
    std::vector<std::string> times;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::size_t comma = lines[i].find(",,");
        times.push_back(lines[i].substr(0, comma));
        temperatures.push_back(lines[i].substr(comma + 2));
    }
    // Each line keeps its time; the lines written while no board answered hold no value, and
    // never the 152.75 that an undriven line reads as.
    for (const std::string &time : times)
        EXPECT_EQ(time.size(), 8u) << time;
    int empty = 0;
    for (std::size_t i = 0; i < temperatures.size(); ++i) {
        EXPECT_EQ(temperatures[i].find("152.75"), std::string::npos) << i;
        empty += temperatures[i].empty();
    }
    EXPECT_GE(empty, 3);
    EXPECT_LE(empty, 6);
    EXPECT_FALSE(temperatures.front().empty());
    EXPECT_FALSE(temperatures.back().empty()) << "readings again once the board is back";
    const auto firstEmpty = std::find(temperatures.begin(), temperatures.end(), "");
    const auto lastEmpty = std::find(temperatures.rbegin(), temperatures.rend(), "").base();
    EXPECT_EQ(std::count(firstEmpty, lastEmpty, ""), empty) << "one stretch without a board";
}

} // namespace
} // namespace tq::ui::test
