// The main window: start-up, device choice, tab changes, About, pointer, shut-down.

#include "windowfixture.h"

#include "ui/aboutwindow.h"
#include "ui/logpanel.h"
#include "ui/signalwatcher.h"
#include "ui/tabstrip.h"
#include "ui/twips.h"
#include "ui/visualdisplay.h"
#include "widgets/stripchart.h"

#include "support/printing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <csignal>
#include <ostream>

namespace tq::ui::test {
namespace {

using sim::BoardEvent;
using sim::Chip;

// Switch words the board is expected to latch for each device. The start-up test expects them in
// the order TQ3303, TQ3302, TQ3301, so the TQ3301 is routed last and is the one both device boxes
// show.
constexpr std::uint16_t kWordTQ3301 = 0xA07F;
constexpr std::uint16_t kWordTQ3302 = 0xE060;
constexpr std::uint16_t kWordTQ3303 = 0xBF60;

// Filters the board's event record down to one kind and keeps the recorded order. An empty record,
// or a kind that never occurs, gives an empty vector, which the device-choice test uses to show
// that no limit write happened.
std::vector<BoardEvent> ofKind(const std::vector<BoardEvent> &events, BoardEvent::Kind kind)
{
    std::vector<BoardEvent> out;
    for (const BoardEvent &e : events) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

using MainFormTest = WindowTest;

// Checks the state the fixture leaves after start-up: one switch word per device, three limit
// writes, no channel reads or protocol errors, every timer off and no messages. The record is
// captured once so each failure can print all of it.
TEST_F(MainFormTest, StartUpOpensOnMainTabWithBoardConfiguredAndNothingRead)
{
    EXPECT_EQ(form().windowTitle(), "TQ3301/02/03 Evaluation Software");
    EXPECT_EQ(form().tabs()->currentIndex(), 0);
    EXPECT_EQ(form().tabs()->tabText(0), "Main");
    EXPECT_EQ(form().tabs()->tabText(1), "Read/Write");
    EXPECT_EQ(form().tabs()->tabText(2), "Visual Display");
    EXPECT_EQ(form().deviceBox()->currentText(), "TQ3301");
    EXPECT_EQ(form().visualDeviceBox()->currentText(), "TQ3301");
    EXPECT_EQ(form().deviceLabel()->text(), "TQ3301");
    EXPECT_EQ(form().visualDeviceLabel()->text(), "TQ3301");
    EXPECT_EQ(program().state().selectedDevice->name, "TQ3301");

    const auto events = board().record();
    // The last word written is the TQ3301's, which matches the default device named in both boxes
    // and both labels.
    EXPECT_EQ(board().switchWords(),
              (std::vector<std::uint16_t>{kWordTQ3303, kWordTQ3302, kWordTQ3301}))
        << describe(events);
    // This is an ASSERT, so the loop below cannot pass over a shorter or empty list without
    // checking anything.
    ASSERT_EQ(board().limitWrites().size(), 3u);
    for (const BoardEvent &write : board().limitWrites()) {
        EXPECT_EQ(write.value, 153);
    }
    EXPECT_TRUE(board().channelReads().empty()) << describe(events);
    EXPECT_TRUE(board().protocolErrors().empty()) << describe(events);

    EXPECT_FALSE(view().continuousReadTimer().isActive());
    EXPECT_FALSE(form().visualDisplay().visualTimer().isActive());
    EXPECT_FALSE(form().logPanel()->lineTimer().isActive());
    EXPECT_TRUE(messages().messages().empty());
    EXPECT_EQ(form().boardLabel()->text(), "Simulated board");
    EXPECT_TRUE(form().boardLabel()->isVisible());

    // The version shown is the project's, which --version and the package carry too.
    QLabel *version = form().findChild<QLabel *>("Label6");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), TQ330X_VERSION);
}

// The minimum size is the size in twips converted at the form's logical DPI. The window opens at
// exactly that size and allows a larger maximum, so it can only grow.
TEST_F(MainFormTest, WindowOpensAtItsSmallestSizeAndCanBeMaximised)
{
    const qreal dpi = logicalDpi(&form());
    // At 1440 twips to the inch, 96 dpi makes one pixel 15 twips, so 9615 by 5535 twips comes to
    // 641 by 369 pixels.
    EXPECT_EQ(form().minimumSize(), QSize(twipsToPixels(9615, dpi), twipsToPixels(5535, dpi)));
    EXPECT_EQ(form().size(), form().minimumSize());
    EXPECT_GT(form().maximumSize().width(), form().width());
    EXPECT_GT(form().maximumSize().height(), form().height());
    EXPECT_TRUE(form().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form().windowFlags() & Qt::WindowMinimizeButtonHint);
}

// One control to place: the index of its tab, its object name, and its expected rectangle in twips
// measured from the tab strip's top-left corner.
struct PlaceCase {
    int tab;
    const char *name;
    int left, top, width, height;
};

// Google Test finds this overload by argument-dependent lookup and uses it to print a parameter.
// Printing only the name keeps failure messages short.
void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ControlPlaceTest : public WindowTest, public ::testing::WithParamInterface<PlaceCase> {};

// Opens the control's tab, finds the control by object name on that tab's canvas, and compares its
// rectangle with the twips rectangle converted at the control's own DPI.
TEST_P(ControlPlaceTest, ControlsStandWhereTheyBelongRelativeToTheTabStrip)
{
    const PlaceCase &c = GetParam();
    openTab(c.tab);
    QWidget *widget = form().tabCanvas(c.tab)->findChild<QWidget *>(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    const QRect expected = twipsRect(c.left, c.top, c.width, c.height, logicalDpi(widget));
    // The origin is mapped into tab strip coordinates, not canvas coordinates, so the canvas's own
    // offset inside the strip is part of what is checked.
    EXPECT_EQ(QRect(widget->mapTo(form().tabs(), QPoint(0, 0)), widget->size()), expected);
}

// The name generator gives each case its object name. Google Test accepts only letters, digits and
// underscores in these names, which every name here satisfies.
INSTANTIATE_TEST_SUITE_P(Controls, ControlPlaceTest,
                         ::testing::Values(PlaceCase{0, "Image2", 480, 960, 3015, 4035},
                                           PlaceCase{1, "SSPanel38", 240, 840, 4335, 2535},
                                           PlaceCase{1, "SSPanel37", 4680, 840, 1815, 2535},
                                           PlaceCase{1, "SSPanel13", 6600, 840, 2775, 2535},
                                           PlaceCase{1, "SSPanel9", 240, 3480, 4335, 1815},
                                           PlaceCase{1, "SSPanel4", 4680, 3480, 4695, 1815},
                                           PlaceCase{2, "cmbVisAddress", 1920, 1200, 1215, 315},
                                           PlaceCase{2, "SSPanel22", 1680, 1800, 1695, 2295},
                                           PlaceCase{2, "cmdControl", 1800, 4440, 1455, 375}),
                         [](const auto &info) { return std::string(info.param.name); });

// The tab strip's geometry must start at the form's origin and cover the whole form, leaving no
// margin around it.
TEST_F(MainFormTest, TabStripFillsTheClientArea)
{
    const qreal dpi = logicalDpi(&form());
    EXPECT_EQ(form().size(), QSize(twipsToPixels(9615, dpi), twipsToPixels(5535, dpi)));
    EXPECT_EQ(form().tabs()->geometry(), QRect(QPoint(0, 0), form().size()));
}

// A command line, and whether it should produce exactly one status message.
struct StatusCase {
    const char *commandLine;
    bool shows;
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.commandLine) << (c.shows ? " -> status" : " -> no status");
}

// The empty override skips the base fixture's SetUp, so each case calls start itself with its own
// command line.
class StatusSwitchTest : public WindowTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    void SetUp() override {}
};

// A "/SS" in any letter case and anywhere in the text shows the status, even when it is buried
// inside other text as in "x/SSy". A split "/S S", or "SS" without the slash, shows nothing. In
// every case all three switch words are still written.
TEST_P(StatusSwitchTest, SlashSsAnywhereInAnyCaseShowsTheStatus)
{
    start({GetParam().commandLine});
    EXPECT_EQ(messages().messages().size(), GetParam().shows ? 1u : 0u);
    // The status message comes before the board is set up; start-up goes on after it.
    EXPECT_EQ(board().switchWords().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StatusSwitchTest,
                         ::testing::Values(StatusCase{"", false}, StatusCase{"/SS", true},
                                           StatusCase{"/ss", true}, StatusCase{"/sS", true},
                                           StatusCase{"--board sim x/SSy", true},
                                           StatusCase{"/S S", false}, StatusCase{"SS", false}));

// What one device should show and do when it is chosen: its switch word, whether entry 2 is shown
// and with which caption, whether entries 4 to 6 are shown, and which simulated chip must answer.
struct DeviceCase {
    const char *name;
    std::int16_t code;
    std::uint16_t word;
    bool entry2;
    const char *entry2Caption;
    bool entries456;
    Chip chip;
    int temperatureCode; // set on the board before the choice, one per chip
};

// Each chip gets a different temperature code, so a read answered by the wrong chip shows up as a
// wrong code. The TQ3301's caption is never checked, because its entry 2 stays hidden.
const DeviceCase kDevices[] = {
    {"TQ3301", 16, kWordTQ3301, false, "Vin1", false, Chip::TQ3301, 501},
    {"TQ3302", 17, kWordTQ3302, true, "Vin1", true, Chip::TQ3302, 502},
    {"TQ3303", 18, kWordTQ3303, true, "Vin", false, Chip::TQ3303, 503},
};

// One device chosen from one of the two device boxes.
struct ChoiceCase {
    DeviceCase device;
    bool onVisualTab; // chosen in the "Visual Display" tab's box instead of the "Read/Write" one
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.device.name << " on tab " << (c.onVisualTab ? 2 : 1);
}

class DeviceChoiceTest : public WindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

// After a choice, the record must begin with the new switch word, followed by two reads of address
// 0 from the chosen chip and no limit write. Both boxes and both labels must show the name, and
// register 1 must end up selected in green.
TEST_P(DeviceChoiceTest, ChoiceRoutesFirstThenReadsTheNewDeviceTwiceAndCopiesTheText)
{
    const DeviceCase &device = GetParam().device;
    // Picks the box that is used and the box that must follow it, so one test body covers both
    // directions.
    QComboBox *chosen = GetParam().onVisualTab ? form().visualDeviceBox() : form().deviceBox();
    QComboBox *other = GetParam().onVisualTab ? form().deviceBox() : form().visualDeviceBox();
    openTab(GetParam().onVisualTab ? 2 : 1);
    if (GetParam().onVisualTab) {
        form().visualDisplay().visualTimer().stop(); // its reads would mix into the record
    }
    // The code is set and the record cleared before the choice, so events[0] is the first event
    // the choice itself caused.
    setTemperatureCode(device.temperatureCode);
    board().clearRecord();

    chooseFromList(chosen, device.name);

    EXPECT_EQ(program().state().selectedDevice->name, device.name);
    EXPECT_EQ(form().deviceLabel()->text(), device.name);
    EXPECT_EQ(form().visualDeviceLabel()->text(), device.name);
    EXPECT_EQ(chosen->currentText(), device.name);
    EXPECT_EQ(other->currentText(), device.name);
    // isHidden reads the widget's own flag. isVisible would also depend on whether the Read/Write
    // tab is shown, which it is not in the cases that use the Visual Display tab.
    EXPECT_EQ(!view().entry(2)->isHidden(), device.entry2);
    if (device.entry2) {
        EXPECT_EQ(view().entry(2)->text(), device.entry2Caption);
    }
    for (int i : {4, 5, 6}) {
        EXPECT_EQ(!view().entry(i)->isHidden(), device.entries456) << "entry " << i;
    }
    for (int i : {0, 1, 3}) {
        EXPECT_FALSE(view().entry(i)->isHidden()) << "entry " << i;
    }

    // The new word is latched first; then the chosen chip answers both temperature reads with
    // its own code, which the register view shows.
    const auto events = board().record();
    // Requiring at least three events keeps the indexing of events[0] to events[2] below in range.
    ASSERT_GE(events.size(), 3u) << describe(events);
    EXPECT_EQ(events[0].kind, BoardEvent::Kind::SwitchWord) << describe(events);
    EXPECT_EQ(events[0].switchWord, device.word) << describe(events);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, BoardEvent::Kind::ChannelRead) << describe(events);
        EXPECT_EQ(events[i].chip, device.chip) << describe(events);
        // The read's value is the channel address, and 0 is the temperature channel.
        EXPECT_EQ(events[i].value, 0) << describe(events);
        EXPECT_EQ(events[i].code, device.temperatureCode) << describe(events);
    }
    EXPECT_TRUE(ofKind(events, BoardEvent::Kind::LimitWrite).empty()) << describe(events);
    // The decimal label shows the code exactly as read, for example 502 after choosing the TQ3302.
    EXPECT_EQ(view().decimalValueLabel()->text(), QString::number(device.temperatureCode));
    EXPECT_TRUE(program().boardAnswer().answers);
    EXPECT_EQ(view().selectedRegister(), 1);
    EXPECT_EQ(view().entryColour(1), kSelectedGreen);

    // The visual timer stopped before the choice must be running again once the choice is done.
    if (GetParam().onVisualTab) {
        EXPECT_TRUE(form().visualDisplay().visualTimer().isActive());
        EXPECT_TRUE(form().visualDisplay().isActive());
    }
}

// Builds six cases: each device from the Read/Write box first, then each device from the Visual
// Display box.
std::vector<ChoiceCase> choiceCases()
{
    std::vector<ChoiceCase> cases;
    for (bool visual : {false, true}) {
        for (const DeviceCase &d : kDevices) {
            cases.push_back({d, visual});
        }
    }
    return cases;
}

// Case names come out as, for example, "TQ3302_cmbVisAddress".
INSTANTIATE_TEST_SUITE_P(Devices, DeviceChoiceTest, ::testing::ValuesIn(choiceCases()),
                         [](const auto &info) {
                             return std::string(info.param.device.name) +
                                    (info.param.onVisualTab ? "_cmbVisAddress" : "_cmbAddress");
                         });

// After the TQ3302 is chosen, a click on entry 1 makes exactly one read, answered by the TQ3302.
// The label shows 515, the code set after the choice, so the read is a fresh one.
TEST_F(MainFormTest, ReadsAfterAChoiceGoToTheNewDevice)
{
    openTab(1);
    chooseFromList(form().deviceBox(), "TQ3302");
    board().clearRecord();
    setTemperatureCode(515);
    click(view().entry(1));
    const auto reads = board().channelReads();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].chip, Chip::TQ3302);
    EXPECT_EQ(view().decimalValueLabel()->text(), "515");
}

struct SwitchOverCase {
    const char *from;
    const char *to;
    Chip chip; // the chip that must answer the reads
};

void PrintTo(const SwitchOverCase &c, std::ostream *os)
{
    *os << c.from << " to " << c.to;
}

class SwitchOverTest : public WindowTest, public ::testing::WithParamInterface<SwitchOverCase> {};

TEST_P(SwitchOverTest, TheReadingShownComesFromTheChipJustChosen)
{
    // Read through the previous routing, the TQ3301 and TQ3303 would give 3FF (nothing framed
    // drives the line) and the TQ3302 the previous chip's temperature.
    openTab(1);
    // The code 0x123 is set after the first choice and the record is cleared, so only the two
    // reads caused by the second choice are counted.
    chooseFromList(form().deviceBox(), GetParam().from);
    setTemperatureCode(0x123);
    board().clearRecord();
    chooseFromList(form().deviceBox(), GetParam().to);

    const auto reads = board().channelReads();
    ASSERT_EQ(reads.size(), 2u) << describe(events());
    for (const BoardEvent &read : reads) {
        EXPECT_EQ(read.chip, GetParam().chip) << describe(events());
    }
    // The hex label shows "123" only if the newly chosen chip answered with the code set on the
    // board.
    EXPECT_EQ(view().hexValueLabel()->text(), "123");
}

// The cases cover switching into the TQ3302 and out of it, in both directions.
INSTANTIATE_TEST_SUITE_P(Devices, SwitchOverTest,
                         ::testing::Values(SwitchOverCase{"TQ3302", "TQ3301", Chip::TQ3301},
                                           SwitchOverCase{"TQ3302", "TQ3303", Chip::TQ3303},
                                           SwitchOverCase{"TQ3301", "TQ3302", Chip::TQ3302},
                                           SwitchOverCase{"TQ3303", "TQ3302", Chip::TQ3302}),
                         [](const auto &info) {
                             return std::string(info.param.from) + "_to_" + info.param.to;
                         });

// Typing a name and pressing Return in the editable box, then moving focus away and processing
// events, changes no device and touches no board. The typed text stays in the box but is not added
// as a fourth item.
TEST_F(MainFormTest, TypingADeviceNameStartsNothing)
{
    QComboBox *combo = form().deviceBox();
    openTab(1);
    board().clearRecord();
    typeInto(combo->lineEdit(), "TQ3302");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    form().visualDeviceBox()->setFocus();
    QCoreApplication::processEvents();

    EXPECT_EQ(program().state().selectedDevice->name, "TQ3301");
    EXPECT_EQ(form().deviceLabel()->text(), "TQ3301");
    EXPECT_EQ(form().visualDeviceBox()->currentText(), "TQ3301");
    EXPECT_EQ(combo->currentText(), "TQ3302");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(board().record().empty()) << describe(events());
}

// Which device box receives the wheel, named after its object.
struct WheelCase {
    const char *name;
    bool onVisualTab; // the "Visual Display" tab's box instead of the "Read/Write" one
};

void PrintTo(const WheelCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeviceWheelTest : public WindowTest, public ::testing::WithParamInterface<WheelCase> {};

// Sends five wheel notches to a closed box. Afterwards nothing may have reached the board, the
// device must still be the TQ3301 in both boxes and the label, and trace 0 of the temperature
// chart must have the same number of points.
TEST_P(DeviceWheelTest, WheelOverTheClosedBoxLeavesTheDevice)
{
    const WheelCase &c = GetParam();
    QComboBox *combo = c.onVisualTab ? form().visualDeviceBox() : form().deviceBox();
    QComboBox *other = c.onVisualTab ? form().deviceBox() : form().visualDeviceBox();
    openTab(c.onVisualTab ? 2 : 1);
    // The timer is stopped before the point count is taken, so a later change in the count cannot
    // come from a tick.
    form().visualDisplay().visualTimer().stop();
    const auto tq3301Points = form().visualDisplay().temperatureChart()->pointCount(0);
    board().clearRecord();

    const QPointF centre = QRectF(combo->rect()).center();
    // Notches down, which would step to the next devices, then as many up.
    for (int delta : {-120, -120, 120, 120, 120}) {
        // The angle delta is in eighths of a degree, so 120 is one usual notch. A negative value
        // turns the wheel toward the user, which would step down the list.
        QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    }
    QCoreApplication::processEvents();

    EXPECT_TRUE(board().record().empty()) << describe(events());
    EXPECT_EQ(program().state().selectedDevice->name, "TQ3301");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), "TQ3301");
    EXPECT_EQ(other->currentText(), "TQ3301");
    EXPECT_EQ(form().deviceLabel()->text(), "TQ3301");
    EXPECT_EQ(form().visualDisplay().temperatureChart()->pointCount(0), tq3301Points);
}

INSTANTIATE_TEST_SUITE_P(Boxes, DeviceWheelTest,
                         ::testing::Values(WheelCase{"cmbAddress", false},
                                           WheelCase{"cmbVisAddress", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Text typed in the Read/Write box while the Main tab is open takes effect only when the
// Read/Write tab opens. Exactly two events follow: the TQ3302 switch word, then one read from that
// chip.
TEST_F(MainFormTest, TypedDeviceNameTakesEffectAtTabOpeningAndRoutesBeforeReading)
{
    typeInto(form().deviceBox()->lineEdit(), "TQ3302");
    board().clearRecord();
    openTab(1);

    EXPECT_EQ(program().state().selectedDevice->name, "TQ3302");
    EXPECT_EQ(form().deviceLabel()->text(), "TQ3302");
    EXPECT_EQ(form().visualDeviceLabel()->text(), "TQ3302");
    EXPECT_FALSE(view().entry(4)->isHidden());
    // The other box keeps its text until the next choice from a list.
    EXPECT_EQ(form().visualDeviceBox()->currentText(), "TQ3301");
    const auto events = board().record();
    ASSERT_EQ(events.size(), 2u) << describe(events);
    EXPECT_EQ(events[0].kind, BoardEvent::Kind::SwitchWord);
    EXPECT_EQ(events[0].switchWord, kWordTQ3302);
    EXPECT_EQ(events[1].kind, BoardEvent::Kind::ChannelRead);
    EXPECT_EQ(events[1].chip, Chip::TQ3302);
    // Entry 1 ends yellow, the colour for a tab opening, rather than green, because this change
    // came from the opening and not from a choice in a list.
    EXPECT_EQ(view().entryColour(1), kOpenedYellow);
}

// Texts that match no device name exactly: leading or trailing spaces, lower case, a prefix, and
// empty. Matching is exact and case-sensitive.
class UnmatchedTextTest : public WindowTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(UnmatchedTextTest, TextThatIsNoDeviceNameChangesNothing)
{
    openTab(1);
    // The TQ3303 is chosen first, so a device that is kept can be told apart from the TQ3301
    // default.
    chooseFromList(form().deviceBox(), "TQ3303");
    openTab(0);
    typeInto(form().deviceBox()->lineEdit(), GetParam());
    board().clearRecord();
    openTab(1);

    EXPECT_EQ(program().state().selectedDevice->name, "TQ3303");
    EXPECT_EQ(form().deviceLabel()->text(), "TQ3303");
    EXPECT_EQ(form().visualDeviceLabel()->text(), "TQ3303");
    EXPECT_FALSE(view().entry(2)->isHidden());
    EXPECT_EQ(view().entry(2)->text(), "Vin");
    EXPECT_TRUE(view().entry(4)->isHidden());
    // An unmatched text writes no switch word, but opening the tab still reads once from the kept
    // chip.
    EXPECT_TRUE(board().switchWords().empty()) << describe(events());
    ASSERT_EQ(board().channelReads().size(), 1u) << describe(events());
    EXPECT_EQ(board().channelReads()[0].chip, Chip::TQ3303);
    EXPECT_EQ(view().entryColour(1), kOpenedYellow);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnmatchedTextTest,
                         ::testing::Values("XYZ", " TQ3302", "TQ3302 ", "tq3302", "TQ330", ""));

// Opening the Read/Write tab makes one read of address 0 and shows its code, 515. It colours entry
// 1 yellow and every other entry idle, and it leaves the hex entry box disabled.
TEST_F(MainFormTest, OpeningReadWriteTabReadsTemperatureAndMarksEntryOneYellow)
{
    setTemperatureCode(515);
    board().clearRecord();
    openTab(1);

    ASSERT_EQ(board().channelReads().size(), 1u) << describe(events());
    EXPECT_EQ(board().channelReads()[0].value, 0);
    EXPECT_EQ(view().selectedRegister(), 1);
    EXPECT_EQ(view().entryColour(1), kOpenedYellow);
    for (int i : {0, 2, 3, 4, 5, 6}) {
        EXPECT_EQ(view().entryColour(i), view().idleColour()) << "entry " << i;
    }
    EXPECT_EQ(view().decimalValueLabel()->text(), "515");
    EXPECT_FALSE(view().hexEntryBox()->isEnabled());
}

// A click makes its entry green and turns entry 1 back to idle. After the tab is opened again, a
// click on entry 1 replaces the opening's yellow with green and leaves all the others idle.
TEST_F(MainFormTest, ClickAfterOpeningRecoloursTheList)
{
    openTab(1);
    click(view().entry(3));
    EXPECT_EQ(view().entryColour(3), kSelectedGreen);
    EXPECT_EQ(view().entryColour(1), view().idleColour());

    openTab(0);
    openTab(1);
    click(view().entry(1));
    EXPECT_EQ(view().entryColour(1), kSelectedGreen);
    for (int i : {0, 2, 3, 4, 5, 6}) {
        EXPECT_EQ(view().entryColour(i), view().idleColour()) << "entry " << i;
    }
}

// The visual timer starts on the Visual Display tab, keeps running through the Main tab, and stops
// only when the Read/Write tab opens. The continuous-read timer is not touched by any tab change.
TEST_F(MainFormTest, TabChangesStartAndStopOnlyTheVisualTimer)
{
    openTab(1);
    click(view().continuousButton());
    ASSERT_TRUE(view().continuousReadTimer().isActive());

    openTab(2);
    EXPECT_TRUE(form().visualDisplay().visualTimer().isActive());
    EXPECT_TRUE(view().continuousReadTimer().isActive());

    openTab(0);
    EXPECT_TRUE(form().visualDisplay().visualTimer().isActive());
    EXPECT_TRUE(view().continuousReadTimer().isActive());

    openTab(1);
    EXPECT_FALSE(form().visualDisplay().visualTimer().isActive());
    EXPECT_TRUE(view().continuousReadTimer().isActive());

    openTab(2);
    EXPECT_TRUE(form().visualDisplay().visualTimer().isActive());
}

// Returning to the Main tab makes no board access and leaves entry 1 in the yellow it got when the
// Read/Write tab opened.
TEST_F(MainFormTest, OpeningTheMainTabTouchesNothing)
{
    openTab(1);
    board().clearRecord();
    openTab(0);
    EXPECT_TRUE(board().record().empty());
    EXPECT_EQ(view().entryColour(1), kOpenedYellow);
}

// The About window is modeless and of fixed size, since its minimum and maximum sizes are equal. A
// second click brings forward the same window instead of making a new one.
TEST_F(MainFormTest, AboutOpensModelessAndComesForwardWhenAskedAgain)
{
    click(form().aboutButton());
    AboutWindow *about = form().aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), "About the TQ3301/02/03 Evaluation Software");
    EXPECT_EQ(about->descriptionLabel()->text(),
              "This software allows the user to read and write to the TQ3301/02/03 Evaluation "
              "Board connected to the parallel port.");
    EXPECT_EQ(about->minimumSize(), about->maximumSize());

    click(form().aboutButton());
    EXPECT_EQ(form().aboutWindow(), about);

    // The main window stays usable.
    openTab(1);
    EXPECT_EQ(form().tabs()->currentIndex(), 1);
}

// A parameter of 0 means clicking OK. Any other value is a Qt key code sent to the window.
class AboutCloseTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(AboutCloseTest, OkEnterAndEscCloseTheAboutWindow)
{
    click(form().aboutButton());
    AboutWindow *about = form().aboutWindow();
    ASSERT_NE(about, nullptr);
    if (GetParam() == 0) {
        click(about->okButton());
    } else {
        QTest::keyClick(about, static_cast<Qt::Key>(GetParam()));
    }
    // The check runs only after deferred deletions are flushed; by then the form must report no
    // About window.
    flushDeletes();
    EXPECT_EQ(form().aboutWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutCloseTest,
                         ::testing::Values(0, int(Qt::Key_Return), int(Qt::Key_Enter),
                                           int(Qt::Key_Escape)));

// The form's cursor starts as a bitmap cursor with its hot spot at 13,3. Image2 leaves it alone,
// while the free canvas, Label12 and the log labels turn it into an arrow. The gauge signal, or
// the mouse over the limits gauge, brings the bitmap back.
TEST_F(MainFormTest, PointerIsHandAtStartArrowOverTheStripAndHandOverTheGauge)
{
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form().cursor().hotSpot(), QPoint(13, 3));

    // Over a control that is not one of the listed labels, the pointer is left alone.
    openTab(0);
    QWidget *picture = form().tabCanvas(0)->findChild<QWidget *>("Image2");
    QTest::mouseMove(picture, picture->rect().center());
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);

    // The free surface of the tab.
    QWidget *canvas = form().tabCanvas(0);
    // A point 5 pixels in from the bottom-right corner lands on the canvas itself, outside its
    // controls.
    QTest::mouseMove(canvas, QPoint(canvas->width() - 5, canvas->height() - 5));
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);

    // Emitting the signal directly restores the bitmap cursor without moving the mouse over the
    // gauge.
    emit form().visualDisplay().pointerOverGauge();
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);

    openTab(2);
    QLabel *selectedCaption = form().findChild<QLabel *>("Label12");
    ASSERT_NE(selectedCaption, nullptr);
    QTest::mouseMove(selectedCaption, selectedCaption->rect().center());
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);

    // The mouse over the limits gauge itself brings the hand back.
    QWidget *gauge = form().findChild<QWidget *>("limits_gauge");
    ASSERT_NE(gauge, nullptr);
    QTest::mouseMove(gauge, gauge->rect().center());
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);

    // And the log panel's labels take it away again.
    for (const char *name : {"Label8", "Label15"}) {
        // The signal is emitted again before each label, so each label has to turn the bitmap into
        // an arrow on its own.
        emit form().visualDisplay().pointerOverGauge();
        QLabel *label = form().findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr) << name;
        QTest::mouseMove(label, label->rect().center());
        EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor) << name;
    }
}

// On the Read/Write tab, the panel near its bottom-left corner and entry 3 keep the bitmap cursor,
// while the caption Label10 turns it into an arrow.
TEST_F(MainFormTest, PointerStaysOverReadWritePanelsAndChangesOverTheirLabels)
{
    openTab(1);
    emit form().visualDisplay().pointerOverGauge();
    QWidget *panel = form().findChild<QWidget *>("SSPanel38");
    QTest::mouseMove(panel, QPoint(5, panel->height() - 5));
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(view().entry(3), view().entry(3)->rect().center());
    EXPECT_EQ(form().cursor().shape(), Qt::BitmapCursor);

    QLabel *decimalCaption = form().findChild<QLabel *>("Label10");
    QTest::mouseMove(decimalCaption, decimalCaption->rect().center());
    EXPECT_EQ(form().cursor().shape(), Qt::ArrowCursor);

    // The digits always show the hand, whatever the window's setting.
    EXPECT_EQ(view().bitDigit(7)->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view().bitDigit(7)->cursor().hotSpot(), QPoint(13, 3));
}

// With the default start, all three setup buttons stay hidden.
TEST_F(MainFormTest, SetupButtonsStayHiddenWithoutEngineering)
{
    EXPECT_TRUE(form().setupButton()->isHidden());
    EXPECT_TRUE(view().setupButton()->isHidden());
    EXPECT_TRUE(form().visualDisplay().easySetupButton()->isHidden());
}

// Starting with the second option set shows all three setup buttons, and the form's button is
// captioned "Ain Control".
TEST_F(MainFormTest, EngineeringShowsTheSetupButtons)
{
    start({"", true});
    EXPECT_FALSE(form().setupButton()->isHidden());
    EXPECT_FALSE(view().setupButton()->isHidden());
    EXPECT_FALSE(form().visualDisplay().easySetupButton()->isHidden());
    EXPECT_EQ(form().setupButton()->text(), "Ain Control");
}

// Starts with the third option set as well, so that recording() holds the port accesses made from
// then on.
class ShutDownTest : public WindowTest {
protected:
    void SetUp() override { start({"", true, true}); }

    // Shut-down must make exactly two output writes, both of zero: first to 0x378, then to 0x37A,
    // in that order.
    void expectShutDownWrites()
    {
        const auto &accesses = recording().accesses();
        // Checking the size first keeps the indexing of accesses[0] and accesses[1] in range.
        ASSERT_EQ(accesses.size(), 2u);
        EXPECT_EQ(accesses[0],
                  (testsupport::PortAccess{testsupport::PortAccess::Kind::Out, 0x378, 0}));
        EXPECT_EQ(accesses[1],
                  (testsupport::PortAccess{testsupport::PortAccess::Kind::Out, 0x37A, 0}));
    }
};

// Closes the window while the setup dialog and the About window are open and continuous reading
// runs. The close writes the two zeros, marks the form shut down, stops continuous reading, and
// once deferred deletions are flushed both dialogs are gone.
TEST_F(ShutDownTest, ClosingWritesDataThenControlZeroAndClosesTheDialogs)
{
    click(form().setupButton());
    click(form().aboutButton());
    ASSERT_NE(form().setupDialog(), nullptr);
    ASSERT_NE(form().aboutWindow(), nullptr);
    openTab(1);
    click(view().continuousButton());
    // Cleared here, so only the accesses made by the close are counted.
    recording().clear();

    form().close();
    expectShutDownWrites();
    EXPECT_TRUE(form().hasShutDown());
    EXPECT_FALSE(view().continuousReadTimer().isActive());
    flushDeletes();
    EXPECT_EQ(form().setupDialog(), nullptr);
    EXPECT_EQ(form().aboutWindow(), nullptr);

    // Nothing reaches the port afterwards, not even a timer tick: every timer is off, so the
    // ticks that would follow run nothing.
    EXPECT_FALSE(form().visualDisplay().visualTimer().isActive());
    EXPECT_FALSE(form().logPanel()->lineTimer().isActive());
    // A quarter second of timer time is run; the access count staying at 2 shows that no tick
    // reached the port.
    EXPECT_DOUBLE_EQ(runTimers(0.25), 0.25);
    EXPECT_EQ(recording().accesses().size(), 2u);
}

// SIGTERM takes the same path as the close box: the watcher's signalled signal is connected to
// close, and the shut-down writes must match those of a normal close.
TEST_F(ShutDownTest, TerminationSignalClosesTheWindowLikeItsCloseBox)
{
    SignalWatcher watcher({SIGTERM});
    ASSERT_TRUE(watcher.isActive());
    // Giving the form as the context object ties the connection's lifetime to the form.
    QObject::connect(&watcher, &SignalWatcher::signalled, &form(), [this] { form().close(); });
    recording().clear();

    // std::raise sends the signal to this process; the test then waits up to 5000 ms, processing
    // events, for the shut-down.
    std::raise(SIGTERM);
    // The signal arrives through the event loop, not a timer: run it until the window is down.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().hasShutDown(); }, 5000));
    expectShutDownWrites();
    EXPECT_FALSE(form().isVisible());
}

} // namespace
} // namespace tq::ui::test
