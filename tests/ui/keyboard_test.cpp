// The window from the keyboard: the Tab chain of each tab in reading order, the focus each stop
// shows, the names a screen reader says, the register list and the bit digits driven by keys.

#include "windowfixture.h"

#include "ui/tabstrip.h"
#include "widgets/clickablelabel.h"

#include "support/boardevents.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tq::ui::test {
namespace {

using sim::Chip;

// What a screen reader says for each control that takes the focus, by the control's name. The
// digits are named apart: their names follow the layout.
const std::map<std::string, std::string> kAccessibleNames = {
    {"qt_tabwidget_tabbar", "Tabs"},
    {"Command3", "About"},
    {"cmdBench", "Simulated board"},
    {"SSRibbon5", "Continuous reading"},
    {"Text6", "Limit in hexadecimal"},
    {"Command4", "Write the hexadecimal limit"},
    {"Text7", "Limit in decimal"},
    {"Command5", "Write the decimal limit"},
    {"read_writedisplaytext(0)", "Over Temp. Limit"},
    {"read_writedisplaytext(1)", "Temperature (10 Bit)"},
    {"read_writedisplaytext(2)", "Vin1"},
    {"read_writedisplaytext(3)", "Internal  Reference"},
    {"read_writedisplaytext(4)", "Vin2"},
    {"read_writedisplaytext(5)", "Vin3"},
    {"read_writedisplaytext(6)", "Vin4"},
    {"cmdControl2", "Ain Control"},
    {"cmbAddress", "Device"},
    {"cmbVisAddress", "Device"},
    {"Strip1", "Temperature chart"},
    {"Strip2", "Temperature and inputs chart"},
    {"limits_gauge", "Temperature and limit gauge"},
    {"Text1", "Delay in seconds"},
    {"Check3", "Not Logging to File"},
    {"MakeLog_CMD", "Make New Log"},
    {"cmdControl", "Ain Control"},
    {"Command1", "Easy Setup"},
};

class KeyboardTest : public WindowTest {
protected:
    // Opens tab index and puts the focus on the tab row, as a click on its caption does.
    void openTabFromTheRow(int index)
    {
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        openTab(index);
        tabRow()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(focused(), tabRow());
    }

    QTabBar *tabRow() { return form().tabs()->bar(); }
    // The control that has the focus: an editable box's own text field counts as the box.
    static QWidget *focused() { return controlOf(QApplication::focusWidget()); }
    static QWidget *controlOf(QWidget *w)
    {
        auto *box = w == nullptr ? nullptr : qobject_cast<QComboBox *>(w->parentWidget());
        return box != nullptr && static_cast<QWidget *>(box->lineEdit()) == w ? box : w;
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // A stop of the Tab chain and whether it looked different while it had the focus.
    struct Stop {
        QWidget *widget;
        bool showsFocus;
    };

    // Whether w looks different while it has the focus than once Tab has moved on.
    static bool showsFocus(QWidget *w)
    {
        const QImage focusedLook = w->grab().toImage();
        press(Qt::Key_Tab);
        return w->grab().toImage() != focusedLook;
    }

    // The controls Tab reaches from the tab row until it comes back to it, each drawn while it
    // has the focus and again once Tab has moved on. Back on the tab row, the row must show the
    // focus that Tab brought it; the focus is left on it.
    std::vector<Stop> walkTheChain()
    {
        std::vector<Stop> stops;
        press(Qt::Key_Tab);
        for (int i = 0; i < 60; ++i) {
            QWidget *current = focused();
            if (current == tabRow() || current == nullptr) {
                EXPECT_TRUE(showsFocus(tabRow())) << "the tab row shows no focus";
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                EXPECT_EQ(focused(), tabRow());
                return stops;
            }
            stops.push_back({current, showsFocus(current)});
        }
        ADD_FAILURE() << "Tab never came back to the tab row";
        return stops;
    }

    // Presses Tab until target has the focus.
    void tabTo(QWidget *target)
    {
        for (int i = 0; i < 60 && focused() != target; ++i) {
            press(Qt::Key_Tab);
        }
        ASSERT_EQ(focused(), target) << "Tab does not reach " << target->objectName().toStdString();
    }

    static std::string nameOf(const QWidget *w)
    {
        return w == nullptr ? "(none)" : w->objectName().toStdString();
    }
};

struct ChainCase {
    const char *name;
    int tab;
    const char *device;      // chosen in the tab's device box; the TQ3301 is there at start
    std::vector<int> chosen; // entries of the "Read/Write" tab's register list clicked, in order
    bool engineering;
    bool benchWindow;
    // Every control Tab reaches from the tab row until it comes back to it, in reading order.
    std::vector<std::string> stops;
};

void PrintTo(const ChainCase &c, std::ostream *os)
{
    *os << c.name;
}

class FocusChainTest : public KeyboardTest, public ::testing::WithParamInterface<ChainCase> {
protected:
    void SetUp() override
    {
        StartOptions options;
        options.engineering = GetParam().engineering;
        if (GetParam().benchWindow) {
            options.benchWindow = [](QWidget *) -> QWidget * { return nullptr; };
        }
        start(options);
    }
};

TEST_P(FocusChainTest, TabReachesEveryControlInReadingOrderAndEachShowsItsFocus)
{
    const ChainCase &c = GetParam();
    openTabFromTheRow(c.tab);
    if (std::string(c.device) != "TQ3301") {
        chooseFromList(c.tab == 2 ? form().visualDeviceBox() : form().deviceBox(), c.device);
    }
    for (int entry : c.chosen) {
        click(view().entry(entry));
    }
    tabRow()->setFocus(Qt::MouseFocusReason);
    const std::vector<Stop> stops = walkTheChain();

    std::vector<std::string> names;
    for (const Stop &stop : stops) {
        names.push_back(nameOf(stop.widget));
        EXPECT_TRUE(stop.showsFocus) << nameOf(stop.widget) << " looks the same with the focus";
        EXPECT_TRUE(form().tabs()->currentWidget()->isAncestorOf(stop.widget))
            << nameOf(stop.widget) << " is not on the tab shown";
        const QString digit = stop.widget->objectName();
        if (digit.startsWith(QStringLiteral("bit"))) {
            continue; // named by the digit test below
        }
        const auto expected = kAccessibleNames.find(nameOf(stop.widget));
        ASSERT_NE(expected, kAccessibleNames.end())
            << nameOf(stop.widget) << " has no name in the table";
        EXPECT_EQ(stop.widget->accessibleName().toStdString(), expected->second)
            << nameOf(stop.widget);
    }
    EXPECT_EQ(names, c.stops);

    // Shift+Tab walks the same stops backwards.
    std::vector<std::string> back;
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        back.insert(back.begin(), nameOf(focused()));
    }
    EXPECT_EQ(back, c.stops);

    // Every control of the tab that can take the focus, also those an arrow key reaches, has a
    // name for the screen reader.
    for (QWidget *w : form().tabs()->currentWidget()->findChildren<QWidget *>()) {
        if (w->focusPolicy() != Qt::NoFocus && controlOf(w) == w &&
            w->isVisibleTo(form().tabs()->currentWidget()) && w->isEnabled()) {
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << nameOf(w) << " (" << w->metaObject()->className() << ") has no accessible name";
        }
    }
}

using Names = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Tabs, FocusChainTest,
    ::testing::Values(
        ChainCase{"Main", 0, "TQ3301", {}, false, false, Names{"Command3"}},
        ChainCase{"MainWithTheSimulatedBoard",
                  0,
                  "TQ3301",
                  {},
                  false,
                  true,
                  Names{"cmdBench", "Command3"}},
        // The temperature chosen as the tab opens: the entry boxes are off and their buttons
        // write nothing, so Tab passes them by; the digit row's stop is its leftmost digit, the
        // list's the chosen entry.
        ChainCase{"ReadWrite",
                  1,
                  "TQ3301",
                  {},
                  false,
                  false,
                  Names{"bit7", "SSRibbon5", "cmbAddress", "read_writedisplaytext(1)"}},
        ChainCase{"ReadWriteWithTheLimitChosen",
                  1,
                  "TQ3301",
                  {0},
                  false,
                  false,
                  Names{"bit7", "SSRibbon5", "Text6", "Command4", "Text7", "Command5", "cmbAddress",
                        "read_writedisplaytext(0)"}},
        ChainCase{"ReadWriteBackToAChannel",
                  1,
                  "TQ3301",
                  {0, 3},
                  false,
                  false,
                  Names{"bit7", "SSRibbon5", "cmbAddress", "read_writedisplaytext(3)"}},
        ChainCase{"ReadWriteTq3302Input",
                  1,
                  "TQ3302",
                  {5},
                  false,
                  false,
                  Names{"bit7", "SSRibbon5", "cmbAddress", "read_writedisplaytext(5)"}},
        ChainCase{
            "ReadWriteEngineering",
            1,
            "TQ3301",
            {},
            true,
            false,
            Names{"bit7", "SSRibbon5", "cmbAddress", "read_writedisplaytext(1)", "cmdControl2"}},
        // Column by column: the limit gauge, the device box and the log panel under it (its
        // stop button is off while no log runs), the chart.
        ChainCase{"VisualDisplay",
                  2,
                  "TQ3301",
                  {},
                  false,
                  false,
                  Names{"limits_gauge", "cmbVisAddress", "Text1", "MakeLog_CMD", "Strip1"}},
        ChainCase{"VisualDisplayTq3302",
                  2,
                  "TQ3302",
                  {},
                  false,
                  false,
                  Names{"limits_gauge", "cmbVisAddress", "Text1", "MakeLog_CMD", "Strip2"}},
        ChainCase{"VisualDisplayEngineering",
                  2,
                  "TQ3301",
                  {},
                  true,
                  false,
                  Names{"limits_gauge", "cmbVisAddress", "Text1", "MakeLog_CMD", "cmdControl",
                        "Command1", "Strip1"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DigitNameCase {
    bool limitChosen;
    int digit;
    const char *name; // as the bit names under the row say
};

void PrintTo(const DigitNameCase &c, std::ostream *os)
{
    *os << (c.limitChosen ? "limit" : "channel") << " bit" << c.digit;
}

class DigitNameTest : public KeyboardTest, public ::testing::WithParamInterface<DigitNameCase> {};

TEST_P(DigitNameTest, EachDigitIsNamedForTheBitItShows)
{
    openTab(1);
    if (GetParam().limitChosen) {
        selectLimit();
    }
    widgets::ClickableLabel *digit = view().bitDigit(GetParam().digit);
    EXPECT_EQ(digit->accessibleName().toStdString(), GetParam().name);
    EXPECT_EQ(digit->accessibleDescription(), digit->text()) << "the value follows the name";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DigitNameTest,
    ::testing::Values(DigitNameCase{false, 7, "Bit 9"}, DigitNameCase{false, 0, "Bit 2"},
                      DigitNameCase{false, 9, "Bit 1"}, DigitNameCase{false, 8, "Bit 0"},
                      DigitNameCase{true, 7, "Bit 7"}, DigitNameCase{true, 0, "Bit 0"}));

struct ListKeysCase {
    const char *name;
    const char *device;
    std::vector<Qt::Key> keys; // pressed on the chosen entry 1, which Tab reaches
    int chosen;                // the entry chosen and focused afterwards
    std::vector<int> reads;    // the addresses the board was asked for, in order
};

void PrintTo(const ListKeysCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegisterListKeysTest : public KeyboardTest,
                             public ::testing::WithParamInterface<ListKeysCase> {};

TEST_P(RegisterListKeysTest, ArrowsAndSpaceChooseAnEntry)
{
    const ListKeysCase &c = GetParam();
    openTabFromTheRow(1);
    if (std::string(c.device) != "TQ3301") {
        chooseFromList(form().deviceBox(), c.device);
        tabRow()->setFocus(Qt::MouseFocusReason);
    }
    tabTo(view().entry(1));
    board().clearRecord();

    for (Qt::Key key : c.keys) {
        press(key);
    }

    EXPECT_EQ(view().selectedRegister(), c.chosen);
    EXPECT_EQ(focused(), view().entry(c.chosen)) << nameOf(focused());
    // Green, or still the yellow of the opened tab when the keys chose nothing.
    EXPECT_NE(view().entryColour(c.chosen), view().idleColour());
    EXPECT_EQ(view().entry(c.chosen)->accessibleDescription(), "chosen");
    std::vector<int> reads;
    for (const sim::BoardEvent &read : board().channelReads()) {
        reads.push_back(read.value);
    }
    EXPECT_EQ(reads, c.reads) << describe(events());
    // Tab leaves the list and Shift+Tab comes back to the chosen entry.
    press(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), view().entry(c.chosen)) << nameOf(focused());
}

using K = std::vector<Qt::Key>;

INSTANTIATE_TEST_SUITE_P(
    Keys, RegisterListKeysTest,
    ::testing::Values(
        // Reading order of the TQ3301's entries: temperature, limit, reference.
        ListKeysCase{"DownToTheLimit", "TQ3301", K{Qt::Key_Down}, 0, {}},
        ListKeysCase{"DownTwiceToTheReference", "TQ3301", K{Qt::Key_Down, Qt::Key_Right}, 3, {7}},
        ListKeysCase{
            "StopsAtTheLastEntry", "TQ3301", K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 3, {7}},
        ListKeysCase{"StopsAtTheFirstEntry", "TQ3301", K{Qt::Key_Up}, 1, {}},
        ListKeysCase{"SpaceChoosesTheFocusedEntry", "TQ3301", K{Qt::Key_Space}, 1, {0}},
        ListKeysCase{"EnterChoosesTheFocusedEntry", "TQ3301", K{Qt::Key_Return}, 1, {0}},
        // The TQ3302's row: temperature, Vin1, Vin3; then limit, Vin2, Vin4; then reference.
        ListKeysCase{"RightAlongTheTopRow", "TQ3302", K{Qt::Key_Right, Qt::Key_Right}, 5, {3, 1}},
        ListKeysCase{"BackWithLeft", "TQ3302", K{Qt::Key_Right, Qt::Key_Left}, 1, {3, 0}},
        ListKeysCase{"TheTq3303sInput", "TQ3303", K{Qt::Key_Right}, 2, {1}}),
    [](const auto &info) { return std::string(info.param.name); });

struct DigitKeysCase {
    const char *name;
    bool limitChosen;
    std::vector<Qt::Key> keys; // pressed on the row's first digit, which Tab reaches
    int focusedDigit;
    int limit; // the limit written to the TQ3301; -1: nothing written
};

void PrintTo(const DigitKeysCase &c, std::ostream *os)
{
    *os << c.name;
}

class DigitKeysTest : public KeyboardTest, public ::testing::WithParamInterface<DigitKeysCase> {};

TEST_P(DigitKeysTest, ArrowsWalkTheDigitsAndSpaceFlipsOne)
{
    const DigitKeysCase &c = GetParam();
    openTabFromTheRow(1);
    if (c.limitChosen) {
        selectLimit();
        tabRow()->setFocus(Qt::MouseFocusReason);
    }
    tabTo(view().bitDigit(7));
    board().clearRecord();

    for (Qt::Key key : c.keys) {
        press(key);
    }

    EXPECT_EQ(focused(), view().bitDigit(c.focusedDigit)) << nameOf(focused());
    const std::vector<sim::BoardEvent> expected =
        c.limit < 0 ? std::vector<sim::BoardEvent>{}
                    : std::vector<sim::BoardEvent>{testsupport::limitWrite(Chip::TQ3301, c.limit)};
    EXPECT_EQ(board().limitWrites(), expected) << describe(events());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DigitKeysTest,
    ::testing::Values(
        // The limit 153 is 10011001; the row shows bit 7 leftmost.
        DigitKeysCase{"SpaceFlipsTheLeftmostBit", true, K{Qt::Key_Space}, 7, 25},
        DigitKeysCase{"RightThenSpace", true, K{Qt::Key_Right, Qt::Key_Space}, 6, 217},
        DigitKeysCase{"EnterFlipsToo", true,
                      K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, 4, 137},
        DigitKeysCase{"ToTheRightEnd", true, K(9, Qt::Key_Right), 0, -1},
        DigitKeysCase{"RightEndThenSpace", true,
                      K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                        Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space},
                      0, 152},
        DigitKeysCase{"LeftStopsAtTheLeftEnd", true, K{Qt::Key_Left, Qt::Key_Up, Qt::Key_Space}, 7,
                      25},
        // A channel chosen: ten digits to walk, bit9 and bit8 at the right; Space writes nothing.
        DigitKeysCase{"ChannelTenDigits", false, K(9, Qt::Key_Right), 8, -1},
        DigitKeysCase{"ChannelSpaceWritesNothing", false, K{Qt::Key_Space}, 7, -1}),
    [](const auto &info) { return std::string(info.param.name); });

// The "Visual Display" tab's device box takes no typing: letters typed into it show nothing
// and choose nothing, while the "Read/Write" box still takes a typed name.
TEST_F(KeyboardTest, VisualDeviceBoxTakesNoTyping)
{
    openTabFromTheRow(2);
    QComboBox *box = form().visualDeviceBox();
    EXPECT_FALSE(box->isEditable());
    EXPECT_TRUE(form().deviceBox()->isEditable());
    box->setFocus(Qt::TabFocusReason);
    board().clearRecord();

    QTest::keyClicks(box, QStringLiteral("XYZ"));
    QCoreApplication::processEvents();

    EXPECT_EQ(box->currentText(), "TQ3301");
    EXPECT_EQ(program().state().selectedDevice->name, "TQ3301");
    EXPECT_TRUE(board().switchWords().empty()) << describe(events());
}

} // namespace
} // namespace tq::ui::test
