// Saving the strip chart as a picture and its visible points as CSV, driven through the
// chart's context menu with a scripted file dialog and recorded messages.

#include "widgets/chartexport.h"
#include "widgets/stripchart.h"

#include "support/files.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <ostream>

namespace tq::widgets {
namespace {

// Answers each dialog with the next name given, or Cancel when none is left.
class ScriptedDialog : public ChartFileDialog {
public:
    std::optional<QString> chooseSaveFile(QWidget *, const QString &caption,
                                          const QString &filters) override
    {
        captions.push_back(caption);
        lastFilters = filters;
        if (answers.empty())
            return std::nullopt;
        const std::string answer = answers.front();
        answers.pop_front();
        return QString::fromStdString(answer);
    }

    std::deque<std::string> answers;
    std::vector<QString> captions;
    QString lastFilters;
};

// Keeps each message the chart shows.
class RecordingMessages : public ChartMessages {
public:
    struct Message {
        QMessageBox::Icon icon;
        std::string title;
        std::string text;
    };

    void show(QMessageBox::Icon icon, const QString &title, const QString &text) override
    {
        messages.push_back({icon, title.toStdString(), text.toStdString()});
    }

    std::vector<Message> messages;
};

// A chart as the visual display sets one up: temperature on the left in °C, inputs on the right
// in V, 50 ms between points.
class ChartExportTest : public ::testing::Test {
protected:
    ChartExportTest()
    {
        chart.resize(480, 320);
        chart.setSampleInterval(0.05);
        chart.setAxisUnit(StripChart::Axis::Left, QStringLiteral("\u00B0C"));
        chart.setAxisUnit(StripChart::Axis::Right, QStringLiteral("V"));
        chart.setTraceName(0, QStringLiteral("Temperature"));
        chart.setTraceAxis(1, StripChart::Axis::Right);
        chart.setTraceAxis(2, StripChart::Axis::Right);
        chart.setCaption(2, QStringLiteral("Vin3")); // slot 2 names trace 1
        chart.setExportServices({&dialog, &messages});
    }

    // Runs the context menu entry whose text is text.
    void trigger(const QString &text)
    {
        for (QAction *action : chart.actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    // The names of the files in the test's folder.
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    StripChart chart;
    ScriptedDialog dialog;
    RecordingMessages messages;
    testsupport::TempDir folder;
};

const QString kSaveImage = QStringLiteral("Save Image\u2026");
const QString kExportData = QStringLiteral("Export Data\u2026");

TEST_F(ChartExportTest, DataOfTheShownTracesWithUnitsAndEmptyCellsWhereATraceHasNoPoint)
{
    const float temperatures[] = {25.25f, 25.5f, -0.75f, 26.0f};
    for (int i = 0; i < 4; ++i)
        chart.addPoint(0, i * 0.05, temperatures[i]);
    const float volts[] = {1.25f, 0.5f, 2.0f};
    for (int i = 0; i < 3; ++i)
        chart.addPoint(1, i * 0.05, volts[i]);
    chart.addPoint(2, 0.0, 9.0);
    chart.setTraceVisible(2, false);
    dialog.answers = {folder.file("run.csv")};

    trigger(kExportData);

    EXPECT_EQ(testsupport::readFile(folder.file("run.csv")),
              "Time (s),Temperature (\u00B0C),Vin3 (V)\r\n"
              "0.00,25.25,1.25\r\n"
              "0.05,25.5,0.5\r\n"
              "0.10,-0.75,2\r\n"
              "0.15,26,\r\n");
    EXPECT_EQ(dialog.captions, std::vector<QString>{QStringLiteral("Export Data")});
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ChartExportTest, ColumnsFollowTheLegendsOrderWithUnnamedTracesLast)
{
    // Slot 2 names trace 3 and slot 3 trace 1, so the legend reads Temperature, Vin1, Vin2;
    // trace 4 has no name and comes after them.
    chart.setTraceAxis(3, StripChart::Axis::Right);
    chart.setLegendTrace(2, 3);
    chart.setLegendTrace(3, 1);
    chart.setCaption(2, QStringLiteral("Vin1"));
    chart.setCaption(3, QStringLiteral("Vin2"));
    for (int trace : {4, 3, 1, 0})
        chart.addPoint(trace, 0.0, trace + 0.5);
    EXPECT_EQ(chartDataCsv(chart), "Time (s),Temperature (\u00B0C),Vin1 (V),Vin2 (V),Trace 4 (\u00B0C)\r\n"
                                   "0.00,0.5,3.5,1.5,4.5\r\n");
}

TEST_F(ChartExportTest, DataCoversOnlyTheVisibleTimeRange)
{
    for (int i = 0; i < 40; ++i)
        chart.addPoint(0, i * 0.05, i);
    chart.setTimeRange(20.0, 30.0);
    const QByteArray csv = chartDataCsv(chart);
    EXPECT_TRUE(csv.startsWith("Time (s),Temperature (\u00B0C)\r\n1.00,20\r\n")) << csv.data();
    EXPECT_TRUE(csv.endsWith("\r\n1.45,29\r\n")) << csv.data();
    EXPECT_EQ(csv.count("\r\n"), 11);
}

TEST_F(ChartExportTest, DecimatedStretchesGiveMinAndMaxColumns)
{
    // 32 samples more than the history keeps one by one: the oldest 32 survive as two
    // min/max buckets of 16.
    const std::int64_t total = static_cast<std::int64_t>(TraceHistory::kRawCapacity) + 32;
    for (std::int64_t i = 0; i < total; ++i)
        chart.addPoint(0, static_cast<double>(i) * 0.05, static_cast<double>(i % 1000));
    const QList<QByteArray> lines = chartDataCsv(chart).split('\n');

    ASSERT_EQ(lines.size(), 1 + 2 + static_cast<qsizetype>(TraceHistory::kRawCapacity) + 1);
    EXPECT_EQ(lines[0], "Time (s),Temperature min (\u00B0C),Temperature max (\u00B0C)\r");
    EXPECT_EQ(lines[1], "0.00,0,15\r");
    EXPECT_EQ(lines[2], "0.80,16,31\r");
    EXPECT_EQ(lines[3], "1.60,32,32\r"); // kept one by one: the same value twice
    EXPECT_EQ(lines[lines.size() - 2], QByteArray::number((total - 1) * 5 / 100.0, 'f', 2) + "," +
                                           QByteArray::number((total - 1) % 1000) + "," +
                                           QByteArray::number((total - 1) % 1000) + "\r");
}

TEST_F(ChartExportTest, SparseTracesGiveARowPerSlotWithAValueAndEmptyFieldsElsewhere)
{
    // One channel read a tick from 10 s on the caller's clock: each reading once, at its time
    // since the first; Vin3's NaN at 0.35 s is a row of nothing and has none.
    const struct {
        int trace;
        double seconds;
        double value;
    } points[] = {
        {0, 10.00, 25.25},        {1, 10.05, 1.25},  {2, 10.10, 0.5}, {0, 10.30, 25.5},
        {1, 10.35, std::nan("")}, {0, 10.60, 25.75}, {1, 10.65, 1.5},
    };
    for (const auto &p : points)
        chart.addPoint(p.trace, p.seconds, p.value);
    EXPECT_EQ(chartDataCsv(chart), "Time (s),Temperature (\u00B0C),Vin3 (V),Trace 2 (V)\r\n"
                                   "0.00,25.25,,\r\n"
                                   "0.05,,1.25,\r\n"
                                   "0.10,,,0.5\r\n"
                                   "0.30,25.5,,\r\n"
                                   "0.60,25.75,,\r\n"
                                   "0.65,,1.5,\r\n");
}

TEST_F(ChartExportTest, SparseBucketsAreWrittenAtTheirFirstValue)
{
    // A reading every sixth slot, worth its slot, up to 65,628: the slots before 93 are kept
    // only in 16-wide buckets, [0, 16) holding 0, 6 and 12, [16, 32) 18, 24 and 30.
    for (std::int64_t slot = 0; slot <= 65'628; slot += 6)
        chart.addPoint(0, static_cast<double>(slot) * 0.05, static_cast<double>(slot % 1000));
    ASSERT_EQ(chart.history(0).firstRawIndex(), 93);
    const QList<QByteArray> lines = chartDataCsv(chart).split('\n');
    ASSERT_EQ(lines.size(), 1 + 6 + (65'628 - 96) / 6 + 1 + 1);
    EXPECT_EQ(lines[0], "Time (s),Temperature min (\u00B0C),Temperature max (\u00B0C)\r");
    EXPECT_EQ(lines[1], "0.00,0,12\r");
    EXPECT_EQ(lines[2], "0.90,18,30\r");
    EXPECT_EQ(lines[3], "1.80,36,42\r");
    EXPECT_EQ(lines[6], "4.20,84,90\r");
    EXPECT_EQ(lines[7], "4.80,96,96\r");
    EXPECT_EQ(lines[8], "5.10,102,102\r");
}

TEST_F(ChartExportTest, PngIsTheChartAsShown)
{
    for (int i = 0; i < 300; ++i)
        chart.addPoint(0, i * 0.05, 25.0 + (i % 40) * 0.1);
    dialog.answers = {folder.file("chart.png")};

    trigger(kSaveImage);

    QImage expected(chart.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        chart.paintChart(painter, QRect(QPoint(0, 0), chart.size()));
    }
    const QImage saved(QString::fromStdString(folder.file("chart.png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    EXPECT_EQ(dialog.lastFilters, QStringLiteral("PNG image (*.png);;SVG image (*.svg)"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ChartExportTest, SvgDrawsTheChartInVectors)
{
    for (int i = 0; i < 300; ++i)
        chart.addPoint(0, i * 0.05, 25.0 + (i % 40) * 0.1);
    chart.setCaption(0, QStringLiteral("TQ3301 Temperature"));
    dialog.answers = {folder.file("chart.svg")};

    trigger(kSaveImage);

    QSvgRenderer svg(QString::fromStdString(folder.file("chart.svg")));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), chart.size()));
    const std::string text = testsupport::readFile(folder.file("chart.svg"));
    EXPECT_NE(text.find("TQ3301 Temperature"), std::string::npos);
    // The trace is a line in its colour, not a picture of one.
    EXPECT_NE(text.find(chart.traceColor(0).name().toStdString()), std::string::npos);
    EXPECT_EQ(text.find("<image"), std::string::npos);
}

TEST_F(ChartExportTest, CancelWritesNothing)
{
    chart.addPoint(0, 0.0, 1.0);
    trigger(kSaveImage);
    trigger(kExportData);
    EXPECT_TRUE(filesInFolder().empty());
    EXPECT_TRUE(messages.messages.empty());
}

// Where the file cannot be written, relative to the test's folder.
struct UnwritableCase {
    const char *name;
    std::string setup;  // a plain file made first ("" for none)
    std::string target; // the path the dialog answers
    bool image;         // Save Image (else Export Data)
};

void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChartExportFailureTest : public ChartExportTest,
                               public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(ChartExportFailureTest, GivesTheMessageAndLeavesNoFile)
{
    const UnwritableCase &c = GetParam();
    chart.addPoint(0, 0.0, 25.0);
    if (!c.setup.empty())
        folder.write(c.setup, "kept\n");
    if (c.target == "folder")
        folder.mkdir("folder");
    dialog.answers = {folder.file(c.target)};

    trigger(c.image ? kSaveImage : kExportData);

    ASSERT_EQ(messages.messages.size(), 1u);
    const RecordingMessages::Message &message = messages.messages.front();
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.title, c.image ? "Save Image" : "Export Data");
    EXPECT_EQ(message.text.rfind(folder.file(c.target) + " could not be written: ", 0), 0u)
        << message.text;
    std::vector<std::string> expected;
    if (!c.setup.empty())
        expected.push_back(c.setup);
    if (c.target == "folder")
        expected.push_back("folder");
    EXPECT_EQ(filesInFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChartExportFailureTest,
    ::testing::Values(UnwritableCase{"ImageInMissingFolder", "", "missing/chart.png", true},
                      UnwritableCase{"DataInMissingFolder", "", "missing/data.csv", false},
                      UnwritableCase{"ImageUnderAFile", "plain", "plain/chart.svg", true},
                      UnwritableCase{"DataUnderAFile", "plain", "plain/data.csv", false},
                      UnwritableCase{"DataOnAFolder", "", "folder", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::widgets
