// The statistics window and the code histogram window on their own: what they show, that the
// statistics follow their source, and the histogram's image and CSV files.
#include "widgets/chartexport.h"
#include "widgets/histogramwindow.h"
#include "widgets/statisticswindow.h"

#include "answeringdialog.h"
#include "support/files.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace tq::widgets {
namespace {

// Each code is worth 2.5/1024 with no offset, as the expected figures show: code 512 is 1.2500 V
// and code 510 is 1.2451 V.
constexpr text::CodeScale kVolts{2.5 / 1024, 0.0, 1024};

// Builds the summary the windows are fed by adding each code's value on the given scale, so with
// kVolts the summary holds volts, not codes.
text::Summary summaryOfCodes(const std::vector<int> &codes, const text::CodeScale &scale)
{
    text::Summary s;
    for (int code : codes)
        s.add(scale.valueOf(code));
    return s;
}

TEST(StatisticsWindow, ShowsEachTraceInItsUnitAndInCodes)
{
    StatisticsWindow window;
    window.setSource([] {
        StatisticsSnapshot snapshot;
        snapshot.span = QStringLiteral("Visible span: 0.000 s to 10.000 s");
        snapshot.note = QStringLiteral("Exact from 0.800 s");
        // A trace with a unit gets a unit column and a codes column, while Reference has an empty
        // unit and gets only codes, so three traces make 5 columns: Vin1 V, Vin1 codes, Reference
        // codes, Vin2 V, Vin2 codes.
        snapshot.traces.push_back({QStringLiteral("Vin1"), QStringLiteral("V"), kVolts,
                                   summaryOfCodes({510, 512, 514}, kVolts)});
        snapshot.traces.push_back({QStringLiteral("Reference"), QString(),
                                   text::CodeScale{1, 0, 1024},
                                   summaryOfCodes({512}, text::CodeScale{1, 0, 1024})});
        // Vin2 has an empty summary, so its sample count shows 0 and every figure shows a dash.
        snapshot.traces.push_back({QStringLiteral("Vin2"), QStringLiteral("V"), kVolts, {}});
        return snapshot;
    });
    ASSERT_EQ(window.columnCount(), 5);
    EXPECT_EQ(window.rowCount(), 8);
    EXPECT_EQ(window.columnHeading(0), QStringLiteral("Vin1 (V)"));
    EXPECT_EQ(window.columnHeading(1), QStringLiteral("Vin1 (codes)"));
    EXPECT_EQ(window.columnHeading(2), QStringLiteral("Reference (codes)"));
    EXPECT_EQ(window.columnHeading(4), QStringLiteral("Vin2 (codes)"));
    // Rows: samples, mean, deviation, peak-to-peak, min, max, noise-free bits, effective bits;
    // the figures of codes 510, 512, 514 worked out by hand in the text library's table.
    const std::vector<std::vector<QString>> want = {{"", "3", "1", "", "0"},
                                                    {"1.2500", "512.00", "512.00", "-", "-"},
                                                    {"0.00399", "1.63", "0.00", "-", "-"},
                                                    {"0.0098", "4", "0", "-", "-"},
                                                    {"1.2451", "510", "512", "-", "-"},
                                                    {"1.2549", "514", "512", "-", "-"},
                                                    {"", "8.00", "10.00", "", "-"},
                                                    {"", "9.29", "10.00", "", "-"}};
    // Working the codes column: deviations -2, 0, 2 give sqrt(8/3) = 1.63, so the deviation
    // divides by the count; in volts that is 1.63 × 2.5/1024 = 0.00399. Noise-free bits are
    // log2(1024/4) = 8.00 and effective bits log2(1024/1.63) = 9.29. The single Reference sample
    // has no spread and shows 10.00, all 1024 codes. The unit column leaves the count and both bit
    // rows blank.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(window.cellText(r, c), want[r][c]) << "row " << r << " column " << c;
    EXPECT_EQ(window.spanText(), QStringLiteral("Visible span: 0.000 s to 10.000 s"));
    EXPECT_EQ(window.noteText(), QStringLiteral("Exact from 0.800 s"));
}

TEST(StatisticsWindow, FollowsItsSourceOnEveryRefresh)
{
    // The source lambda captures codes by reference, so pushing to it after setSource changes what
    // the next refresh reads.
    std::vector<int> codes = {512};
    int asked = 0;
    StatisticsWindow window;
    window.setSource([&] {
        ++asked;
        StatisticsSnapshot snapshot;
        snapshot.traces.push_back(
            {QStringLiteral("Vin1"), QStringLiteral("V"), kVolts, summaryOfCodes(codes, kVolts)});
        return snapshot;
    });
    // setSource calls the source at once, a single time, and one sample has no spread, so its
    // noise-free bits show the full 10.00.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.cellText(6, 1), QStringLiteral("10.00"));
    codes.push_back(520);
    window.refresh();
    EXPECT_EQ(asked, 2);
    // Codes 512 and 520 give two samples and a peak-to-peak of 8 codes.
    EXPECT_EQ(window.cellText(0, 1), QStringLiteral("2"));
    EXPECT_EQ(window.cellText(3, 1), QStringLiteral("8"));
    EXPECT_EQ(window.cellText(6, 1), QStringLiteral("7.00")); // log2(1024 / 8)
}

// True when the table shows every column whole: nothing to scroll to, each heading fits.
::testing::AssertionResult showsEveryColumn(const StatisticsWindow &window)
{
    const auto *table = window.findChild<QTableWidget *>();
    if (table == nullptr)
        return ::testing::AssertionFailure() << "no table";
    // A horizontal scroll bar maximum of 0 means the columns fit the viewport and there is nothing
    // to scroll to.
    if (table->horizontalScrollBar()->maximum() != 0)
        return ::testing::AssertionFailure()
               << "scrolls by " << table->horizontalScrollBar()->maximum() << " pixels";
    // Each section must be at least as wide as its heading's text in the header's font, otherwise
    // the heading is drawn cut.
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int column = 0; column < window.columnCount(); ++column) {
        if (table->horizontalHeader()->sectionSize(column) <
            metrics.horizontalAdvance(window.columnHeading(column)))
            return ::testing::AssertionFailure()
                   << window.columnHeading(column).toStdString() << " is cut";
    }
    return ::testing::AssertionSuccess();
}

TEST(StatisticsWindow, OpensAndWidensToShowEveryTraceWhole)
{
    // One trace, then three: 2 columns, then 6.
    int traces = 1;
    StatisticsWindow window;
    // The lambda reads traces by reference, so setting it to 3 and refreshing rebuilds the table
    // with three traces that have units, two columns each.
    window.setSource([&] {
        StatisticsSnapshot snapshot;
        snapshot.span = QStringLiteral("Visible span: 0.000 s to 10.000 s");
        for (int t = 0; t < traces; ++t) {
            snapshot.traces.push_back({QStringLiteral("Vin%1").arg(t + 1), QStringLiteral("V"),
                                       kVolts, summaryOfCodes({1, 512, 1023}, kVolts)});
        }
        return snapshot;
    });
    window.show();
    // Processing events lets the show and the layout settle before widths and scroll bars are
    // measured.
    QApplication::processEvents();
    EXPECT_TRUE(showsEveryColumn(window));
    // The width with two columns, compared below against the width with six.
    const int narrow = window.width();

    traces = 3;
    window.refresh();
    QApplication::processEvents();
    ASSERT_EQ(window.columnCount(), 6);
    EXPECT_GT(window.width(), narrow);
    EXPECT_TRUE(showsEveryColumn(window));
    // The offscreen screen is 800 wide: the window stays on it.
    EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
}

// Codes 510, 512 (twice) and 514: 511 and 513 are missing codes.
HistogramData gappy()
{
    // counts is indexed by code, one entry for each of the 1024 codes, all zero until set below.
    HistogramData data{QStringLiteral("Vin1"), QStringLiteral("V"), kVolts,
                       std::vector<std::uint64_t>(1024, 0), QStringLiteral("Whole run")};
    data.counts[510] = 1;
    data.counts[512] = 2;
    data.counts[514] = 1;
    return data;
}

TEST(Histogram, CsvListsEveryCodeBetweenTheLowestAndTheHighest)
{
    // Rows run from code 510 to 514 inclusive, with zero counts for the gaps, values to four
    // decimals and CRLF line ends.
    EXPECT_EQ(histogramCsv(gappy()).toStdString(), "code,value,count\r\n"
                                                   "510,1.2451,1\r\n"
                                                   "511,1.2476,0\r\n"
                                                   "512,1.2500,2\r\n"
                                                   "513,1.2524,0\r\n"
                                                   "514,1.2549,1\r\n");
    HistogramData empty = gappy();
    // With every count zero there is no lowest or highest code, so only the header is written.
    std::fill(empty.counts.begin(), empty.counts.end(), 0);
    EXPECT_EQ(histogramCsv(empty).toStdString(), "code,value,count\r\n");
}

TEST(Histogram, ShowsThreeAndAHalfDeviationsAroundTheMean)
{
    // Mean 512, deviation sqrt(8 / 4) = 1.414 codes: 3.5 of them reach 507.05 and 516.95, and
    // one code more either side.
    const auto codes = shownCodes(gappy());
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->first, 506);
    EXPECT_EQ(codes->second, 518);
}

TEST(Histogram, TitleGivesTheFiguresAndTheSource)
{
    HistogramView view;
    view.setData(gappy());
    // Deviation 1.414 codes = 3.4527 mV.
    EXPECT_EQ(view.titleText(),
              QStringLiteral("Vin1: 4 samples, mean 512.00 codes (1.2500 V), \u03c3 1.41 codes "
                             "(0.00345 V), p-p 4 codes\nWhole run"));
}

TEST(Histogram, MissingCodesAreMarkedAndFilledCodesHaveBars)
{
    HistogramView view;
    view.setData(gappy());
    const QRect rect(0, 0, 640, 400);
    QImage image(rect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    // paintHistogram draws into any painter and rectangle, so the test renders into a QImage
    // without showing a window.
    view.paintHistogram(painter, rect);
    painter.end();
    // The test takes the code axis to lie 46 pixels above the bottom of the 400-pixel rectangle: 3
    // pixels below it is where missing-code marks are sought, and 2 pixels above it falls inside
    // bars.
    const int underAxis = 400 - 46 + 3;
    // Samples 2 pixels right of where codeX places a code, so the sample lands inside that code's
    // mark or bar rather than on its edge.
    const auto at = [&](int code, int y) {
        return image.pixelColor(static_cast<int>(view.codeX(rect, code)) + 2, y);
    };
    EXPECT_EQ(at(511, underAxis), QColor(220, 0, 0));
    EXPECT_EQ(at(513, underAxis), QColor(220, 0, 0));
    EXPECT_NE(at(512, underAxis), QColor(220, 0, 0));
    EXPECT_NE(at(509, underAxis), QColor(220, 0, 0)) << "outside the counted codes: no mark";
    // Codes with counts are filled in the bar colour just above the axis, while missing code 511
    // leaves the white background there.
    EXPECT_EQ(at(510, 400 - 46 - 2), QColor(70, 110, 180));
    EXPECT_EQ(at(512, 400 - 46 - 2), QColor(70, 110, 180));
    EXPECT_EQ(at(511, 400 - 46 - 2), QColor(Qt::white));
}

// Collects the text of each message instead of showing a box, ignoring the icon and the title.
class Messages : public ChartMessages {
public:
    void show(QMessageBox::Icon, const QString &, const QString &text) override
    {
        texts.push_back(text);
    }
    std::vector<QString> texts;
};

TEST(HistogramWindow, SavesPngSvgAndCsvAndTellsWhyAFileCannotBeWritten)
{
    testsupport::TempDir folder;
    Answers answers;
    Messages messages;
    HistogramWindow window;
    // The file dialog and the message sink are replaced before any save, so no dialog or message
    // box opens.
    window.setFileDialog(&answers);
    window.setMessages(&messages);
    window.setData(gappy());
    window.view().resize(500, 300);
    const QString png = QString::fromStdString(folder.file("h.png"));
    const QString svg = QString::fromStdString(folder.file("h.svg"));
    const QString csv = QString::fromStdString(folder.file("h.csv"));
    // Each save asks the dialog for a name, taken in order from names; the test expects the .png
    // name to yield a PNG and the .svg name an SVG.
    answers.names = {png, svg};
    window.saveImage();
    window.saveImage();
    // The second CSV path lies in a folder that does not exist, so that export has to fail and
    // report it through messages.
    answers.names = {csv, QString::fromStdString(folder.file("no/such/folder/h.csv"))};
    window.exportData();
    window.exportData();

    // The PNG has the view's size as resized above, 500 by 300.
    EXPECT_EQ(QImage(png).size(), QSize(500, 300));
    EXPECT_NE(testsupport::readFile(svg.toStdString()).find("<svg"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(csv.toStdString()), histogramCsv(gappy()).toStdString());
    // Only the failed export produces a message; the three saves that succeed report nothing.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("could not be written")));
}

} // namespace
} // namespace tq::widgets
