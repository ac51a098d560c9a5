// Hostile text pasted into each text box of the window: the register view's hexadecimal and
// decimal limit boxes, the setup dialog's delay box and the log panel's interval box. Each box
// gives its documented refusal (both limit boxes back to "00", the reason under the box) or value,
// the board receives only what the box's text spells, and the window goes on working afterwards.

#include "windowfixture.h"

#include "log/datalog.h"
#include "ui/logpanel.h"
#include "ui/setupdialog.h"
#include "widgets/colourbutton.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <ostream>

namespace tq::ui::test {
namespace {

// What one hostile text does in each box. A limit of nullopt: refused, nothing written.
struct HostileCase {
    const char *name;
    QString text;
    std::optional<int> hexWritten;     // the hexadecimal entry (2 characters kept)
    std::optional<int> decimalWritten; // the decimal entry (3 characters kept)
    bool decimalMessage;               // "Please Enter a Decimal Value"
    const char *decimalWhy; // how the decimal entry's note ends: why it refused; nullptr: accepted
    double settleCount;     // the setup dialog's settle count
    double interval;        // the log's interval (4 characters kept), as the log reads it
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString kTenThousandNines(10000, u'9');
const QString kFourHundredDigits(400, u'1');

// The decimal note names the (up to three) characters the box kept in quotes, shortened if they
// would not fit, then says why they were refused; the reason is always there in full.
const HostileCase kCases[] = {
    {"empty", "", std::nullopt, std::nullopt, true, "Nothing typed", 0, 0},
    {"blanks", "    ", std::nullopt, std::nullopt, true, "”: not a number", 0, 0},
    {"ten_thousand_nines", kTenThousandNines, 0x99, std::nullopt, false, "” is over 255", 16777216,
     9999},
    {"control_characters", QStringLiteral("\x01\x02\x1b\x7f"), std::nullopt, std::nullopt, true,
     "”: not a number", 0, 0},
    {"invalid_utf8", QString::fromUtf8("\xff\xfe\xc3"), std::nullopt, std::nullopt, true,
     "”: not a number", 0, 0},
    {"four_hundred_digits", kFourHundredDigits, 0x11, 111, false, nullptr, 16777216, 1111},
    {"nan", "NaN", std::nullopt, std::nullopt, true, "”: not a number", 0, 0},
    {"inf", "Inf", std::nullopt, std::nullopt, true, "”: not a number", 0, 0},
    {"hex_prefix_alone", "&H", std::nullopt, std::nullopt, true, "”: not a number", 0, 0},
    {"hex_prefix_ten_digits", "&HFFFFFFFFFF", std::nullopt, std::nullopt, true, "”: not a number",
     16777216, 255},
    {"minus_digits", "-12.9", std::nullopt, std::nullopt, false, "”: digits only", 12, -12},
};

class HostileInputTest : public WindowTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override { start({"", true}); }

    // Replaces the box's text by text, as a paste does (the box keeps what its length allows).
    static void paste(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        box->del();
        box->insert(text);
    }

    // The limit writes the board received since the record was cleared.
    std::vector<int> limitsOnBoard()
    {
        std::vector<int> codes;
        for (const sim::BoardEvent &event : board().limitWrites()) {
            codes.push_back(event.value);
        }
        return codes;
    }

    // The window still takes a good entry: "7F" in the hexadecimal box writes 127.
    void expectStillWorking()
    {
        board().clearRecord();
        paste(view().hexEntryBox(), "7F");
        click(view().hexEntryButton());
        EXPECT_EQ(limitsOnBoard(), std::vector<int>{127});
        EXPECT_EQ(view().hexEntryButton()->colour(), kSelectedGreen);
    }
};

TEST_P(HostileInputTest, HexBoxWritesOnlyTheValueItShows)
{
    const HostileCase &c = GetParam();
    selectLimit();
    paste(view().hexEntryBox(), c.text);
    click(view().hexEntryButton());
    EXPECT_TRUE(messages().messages().empty());
    if (c.hexWritten) {
        EXPECT_EQ(limitsOnBoard(), std::vector<int>{*c.hexWritten});
        EXPECT_EQ(view().decimalEntryBox()->text(), QString::number(*c.hexWritten));
    } else {
        EXPECT_TRUE(board().record().empty()) << describe(events());
        EXPECT_EQ(view().hexEntryBox()->text(), "00");
        EXPECT_EQ(view().decimalEntryBox()->text(), "00");
        EXPECT_FALSE(view().hexEntryNote()->text().isEmpty());
        EXPECT_EQ(view().hexEntryButton()->colour(), kChangedRed);
        EXPECT_EQ(program().limitCode(), 153);
    }
    expectStillWorking();
}

TEST_P(HostileInputTest, DecimalBoxWritesOnlyTheValueItShows)
{
    const HostileCase &c = GetParam();
    selectLimit();
    paste(view().decimalEntryBox(), c.text);
    click(view().decimalEntryButton());
    EXPECT_EQ(messages().messages().size(), c.decimalMessage ? 1u : 0u);
    if (c.decimalWritten) {
        EXPECT_EQ(limitsOnBoard(), std::vector<int>{*c.decimalWritten});
        EXPECT_EQ(view().hexEntryBox()->text(), QString::number(*c.decimalWritten, 16).toUpper());
    } else {
        EXPECT_TRUE(board().record().empty()) << describe(events());
        EXPECT_EQ(view().decimalEntryBox()->text(), "00");
        EXPECT_EQ(view().hexEntryBox()->text(), "00");
        const QLabel *note = view().decimalEntryNote();
        EXPECT_TRUE(note->text().endsWith(QString::fromUtf8(c.decimalWhy)))
            << note->text().toStdString();
        const QString shown = note->text();
        EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](QChar ch) { return ch.isPrint(); }))
            << "control characters are shown as U+FFFD";
        EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->width());
        EXPECT_EQ(view().decimalEntryButton()->colour(), kChangedRed);
        EXPECT_EQ(program().limitCode(), 153);
    }
    expectStillWorking();
}

TEST_P(HostileInputTest, DelayBoxGivesAWholeCountAndSendsNothing)
{
    const HostileCase &c = GetParam();
    click(form().setupButton());
    SetupDialog *dialog = form().setupDialog();
    ASSERT_NE(dialog, nullptr);
    board().clearRecord();
    paste(dialog->settleBox(), c.text);
    EXPECT_EQ(program().settleCount(), static_cast<float>(c.settleCount));
    if (c.settleCount == 16777216) {
        EXPECT_EQ(dialog->settleBox()->text(), "16777216"); // clamped in the box
    }
    EXPECT_TRUE(board().record().empty()) << describe(events());
    // Still working: a good count is taken.
    paste(dialog->settleBox(), "25");
    EXPECT_EQ(program().settleCount(), 25.0f);
    dialog->close();
    selectLimit();
    expectStillWorking();
}

TEST_P(HostileInputTest, IntervalBoxReadsAsANumberOfSeconds)
{
    const HostileCase &c = GetParam();
    openTab(2);
    LogPanel &panel = *form().logPanel();
    paste(panel.intervalBox(), c.text);
    EXPECT_EQ(panel.dataLog().interval(), c.interval);
    EXPECT_FALSE(panel.dataLog().logging());
    EXPECT_TRUE(messages().messages().empty());
    paste(panel.intervalBox(), "2");
    EXPECT_EQ(panel.dataLog().interval(), 2.0);
    selectLimit();
    expectStillWorking();
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileInputTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::ui::test
