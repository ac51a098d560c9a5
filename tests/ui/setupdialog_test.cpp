// The analog input setup dialog "Control".

#include "windowfixture.h"

#include "ui/setupdialog.h"
#include "ui/twips.h"

#include "support/printing.h"
#include "support/programtestview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

namespace tq::ui::test {
namespace {

// Each test starts the window with the same start options and reaches the dialog as a user does,
// through the main window's setup button.
class SetupDialogTest : public WindowTest {
protected:
    void SetUp() override { start({"", true}); }

    // Clicks the form's setup button and returns whatever dialog the form then holds; tests that
    // need one assert it is not null before using it.
    SetupDialog *open()
    {
        click(form().setupButton());
        return form().setupDialog();
    }
};

// Opening only reads the program's state into the dialog: all four options start set, the settle
// count shows 1000, and the board record, cleared just before, stays empty.
TEST_F(SetupDialogTest, OpensWithTheStartUpOptionsAndCountAndSendsNothing)
{
    board().clearRecord();
    SetupDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Control");
    EXPECT_EQ(dialog->optionBox(0)->text(), "Enable Ain1/Ain2");
    EXPECT_EQ(dialog->optionBox(1)->text(), "Enable Ain3/Ain4");
    EXPECT_EQ(dialog->optionBox(2)->text(), "Enable TQ3301 External 2.5V Ref.");
    EXPECT_EQ(dialog->optionBox(3)->text(), "Enable TQ3302 External 2.5V Ref.");
    for (QCheckBox *box :
         {dialog->optionBox(0), dialog->optionBox(1), dialog->optionBox(2), dialog->optionBox(3)}) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_EQ(dialog->settleBox()->text(), "1000");
    EXPECT_EQ(program().settleCount(), 1000.0f);
    EXPECT_TRUE(board().record().empty()) << describe(events());
    // A window of its own, sizeable, not owned by the main window.
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    // Unequal minimum and maximum sizes mean the user can resize the dialog.
    EXPECT_NE(dialog->minimumSize(), dialog->maximumSize());
    // The expected size is given in twips and converted at the dialog's own logical DPI, so the
    // check holds on screens of any density.
    const qreal dpi = logicalDpi(dialog);
    EXPECT_EQ(dialog->size(), QSize(twipsToPixels(3360, dpi), twipsToPixels(4245, dpi)));
}

// The register view on tab 1 has a setup button of its own; clicking it while the dialog is open
// must hand back the same instance, not a second dialog.
TEST_F(SetupDialogTest, BothAinControlButtonsOpenTheSameDialog)
{
    SetupDialog *dialog = open();
    openTab(1);
    click(view().setupButton());
    EXPECT_EQ(form().setupDialog(), dialog);
}

// One option box case: the device chosen first, the box's object name, the options after one click
// clears the box, and the word sent then.
struct OptionCase {
    const char *device;
    const char *box;
    std::uint16_t options;
    std::uint16_t word;
    std::uint16_t restoredWord; // the word sent when the box is set again
};

// Names the case in gtest output by device and box instead of by its raw bytes.
void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.device << " " << c.box;
}

class OptionBoxTest : public SetupDialogTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionBoxTest, ClearingABoxClearsItsBitAndSendsTheWordAtOnce)
{
    const OptionCase &c = GetParam();
    openTab(1);
    chooseFromList(form().deviceBox(), c.device);
    SetupDialog *dialog = open();
    QCheckBox *box = dialog->findChild<QCheckBox *>(c.box);
    ASSERT_NE(box, nullptr);
    // Cleared after the dialog is open, so the record holds only the words the clicks send.
    board().clearRecord();

    click(box);
    EXPECT_FALSE(box->isChecked());
    // Options start at 0xA060, and in every case below one click drops a single bit; for example,
    // chkAin12 takes 0xA060 to 0x2060, and chk3301Ref takes it to 0xA040.
    EXPECT_EQ(program().state().switchOptions, c.options);
    // Exactly one switch word per click, sent at once rather than when the dialog closes.
    EXPECT_EQ(board().switchWords(), std::vector<std::uint16_t>{c.word});

    click(box);
    EXPECT_TRUE(box->isChecked());
    // A second click restores the start-up value, and the word sent again carries the same added
    // bits as the one sent on clearing.
    EXPECT_EQ(program().state().switchOptions, 0xA060);
    ASSERT_EQ(board().switchWords().size(), 2u);
    EXPECT_EQ(board().switchWords()[1], c.restoredWord);
}

// In these cases the word is the options with device-dependent bits added: 0x001F for the TQ3301
// (0x2060 sends 0x207F), 0x4000 for the TQ3302 (0xA020 sends 0xE020) and 0x1F00 for the TQ3303
// (0xA040 sends 0xBF40).
INSTANTIATE_TEST_SUITE_P(
    Boxes, OptionBoxTest,
    ::testing::Values(OptionCase{"TQ3301", "chkAin12", 0x2060, 0x207F, 0xA07F},
                      OptionCase{"TQ3301", "chkAin34", 0x8060, 0x807F, 0xA07F},
                      OptionCase{"TQ3301", "chk3301Ref", 0xA040, 0xA05F, 0xA07F},
                      OptionCase{"TQ3302", "chk3302Ref", 0xA020, 0xE020, 0xE060},
                      OptionCase{"TQ3303", "chk3301Ref", 0xA040, 0xBF40, 0xBF60}));

// The dialog opened with only some options set shows each box by its own bit: two boxes that
// read each other's bits fail here (with every bit set they would not).
struct PartialCase {
    std::uint16_t options;
    bool checked[4]; // "Enable Ain1/Ain2", "Enable Ain3/Ain4", TQ3301 and TQ3302 reference
};

// Names the case by its option bits in hexadecimal, such as options 0x2040.
void PrintTo(const PartialCase &c, std::ostream *os)
{
    *os << "options 0x" << std::hex << c.options;
}

class PartialOptionsTest : public SetupDialogTest,
                           public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialOptionsTest, EachBoxShowsItsOwnBit)
{
    // Sets the options straight in the program's state, so no switch word is sent before the
    // dialog opens.
    tq::device::ProgramTestView::state(program()).switchOptions = GetParam().options;
    board().clearRecord();
    SetupDialog *dialog = open();
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog->optionBox(i)->isChecked(), GetParam().checked[i]) << "box " << i;
    }
    // Reading the options into the boxes sends nothing to the board.
    EXPECT_TRUE(board().record().empty()) << describe(events());
}

INSTANTIATE_TEST_SUITE_P(Options, PartialOptionsTest,
                         ::testing::Values(PartialCase{0x0000, {false, false, false, false}},
                                           PartialCase{0x2000, {true, false, false, false}},
                                           PartialCase{0x8000, {false, true, false, false}},
                                           PartialCase{0x0020, {false, false, true, false}},
                                           PartialCase{0x0040, {false, false, false, true}},
                                           PartialCase{0xA000, {true, true, false, false}},
                                           PartialCase{0x2040, {true, false, false, true}},
                                           PartialCase{0x8020, {false, true, true, false}}));

// One settle-delay case: the text typed key by key, the text the box then holds, and the count the
// program keeps.
struct DelayCase {
    const char *typed;
    const char *shown;
    float count;
};

void PrintTo(const DelayCase &c, std::ostream *os)
{
    *os << testsupport::quoted(c.typed) << " -> " << testsupport::shortest(c.count);
}

class DelayBoxTest : public SetupDialogTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayBoxTest, TextSetsAWholeCountWithinRange)
{
    SetupDialog *dialog = open();
    typeInto(dialog->settleBox(), GetParam().typed);
    EXPECT_EQ(dialog->settleBox()->text(), GetParam().shown);
    // The count is compared exactly, as a float.
    EXPECT_EQ(program().settleCount(), GetParam().count);
}

// A minus is refused, so -25 shows 25; 12.9 stays shown but counts as 12; text that is no number
// counts as 0; anything over 16777216 (2^24), 1e30 and -1e30 included, is shown and kept as
// 16777216; &H10 reads as hexadecimal 0x10, which is 16.
INSTANTIATE_TEST_SUITE_P(
    Texts, DelayBoxTest,
    ::testing::Values(DelayCase{"25", "25", 25.0f}, DelayCase{"-25", "25", 25.0f},
                      DelayCase{"12.9", "12.9", 12.0f}, DelayCase{"-0.5", ".5", 0.0f},
                      DelayCase{"abc", "abc", 0.0f}, DelayCase{"", "", 0.0f},
                      DelayCase{"0", "0", 0.0f}, DelayCase{"16777216", "16777216", 16777216.0f},
                      DelayCase{"16777217", "16777216", 16777216.0f},
                      DelayCase{"99999999999", "16777216", 16777216.0f},
                      DelayCase{"1e30", "16777216", 16777216.0f},
                      DelayCase{"-1e30", "16777216", 16777216.0f},
                      DelayCase{"&H10", "&H10", 16.0f}));

// A minus typed at the start of text already in the box is taken out again, leaving both the text
// and the count as they were.
TEST_F(SetupDialogTest, MinusTypedInFrontOfTheDelayIsTakenBackOut)
{
    SetupDialog *dialog = open();
    typeInto(dialog->settleBox(), "25");
    QTest::keyClick(dialog->settleBox(), Qt::Key_Home);
    QTest::keyClick(dialog->settleBox(), Qt::Key_Minus);
    EXPECT_EQ(dialog->settleBox()->text(), "25");
    EXPECT_EQ(program().settleCount(), 25.0f);
}

TEST_F(SetupDialogTest, ReopeningShowsTheOptionsAsTheyStandNow)
{
    SetupDialog *dialog = open();
    click(dialog->optionBox(1));
    typeInto(dialog->settleBox(), "40");
    click(dialog->closeButton());
    // Runs pending deletions, so the closed dialog is gone before the form is asked for it.
    flushDeletes();
    ASSERT_EQ(form().setupDialog(), nullptr);

    // A fresh dialog builds its boxes from the program's state as it stands now: box 1 cleared and
    // the count 40 from the last dialog, with nothing sent on opening.
    board().clearRecord();
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->optionBox(1)->isChecked());
    EXPECT_TRUE(dialog->optionBox(0)->isChecked());
    EXPECT_EQ(dialog->settleBox()->text(), "40");
    EXPECT_TRUE(board().record().empty());
}

TEST_F(SetupDialogTest, OpeningAgainBringsTheSameDialogWithoutReadingTheOptions)
{
    SetupDialog *dialog = open();
    // Zeroes the options behind the open dialog. The second open returns the same dialog, whose
    // box 1 still shows as set because the options are not read again.
    tq::device::ProgramTestView::state(program()).switchOptions = 0;
    SetupDialog *again = open();
    EXPECT_EQ(again, dialog);
    EXPECT_TRUE(dialog->optionBox(1)->isChecked());
}

// Closing through the window's close box, not the dialog's own button, also destroys the dialog
// once deletions run.
TEST_F(SetupDialogTest, TheCloseBoxDestroysTheDialog)
{
    SetupDialog *dialog = open();
    dialog->close();
    flushDeletes();
    EXPECT_EQ(form().setupDialog(), nullptr);
}

} // namespace
} // namespace tq::ui::test
