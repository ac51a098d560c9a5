// Whether a board answers, as the window shows it: a red line on every tab and the "Main" tab's
// board label, kept current after every switch word.

#include "windowfixture.h"

#include "ui/setupdialog.h"
#include "ui/tabstrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <ostream>

namespace tq::ui::test {
namespace {

// After start-up on an empty connector: once a word went unanswered, the last start-up word,
// A07F, goes twice and the second time should have shifted back itself.
const QString kStartUpNotice =
    QStringLiteral("No board answers at Simulated board: switch read back FFFF, expected A07F");

class NoBoardLineTest : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Engineering mode, so that the buttons hidden otherwise are shown and counted too.
    void SetUp() override { start({"", true, false, true}); }
};

TEST_P(NoBoardLineTest, SaysWhyInFreeSpaceOnTheTab)
{
    const int tab = GetParam();
    openTab(tab);
    QLabel *line = form().noBoardLine(tab);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), kStartUpNotice);
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // No other control of the tab stands where the line is...
    QWidget *canvas = form().tabCanvas(tab);
    const QRect lineRect = line->geometry();
    for (QWidget *widget : canvas->findChildren<QWidget *>()) {
        if (widget == line || !widget->isVisible()) {
            continue;
        }
        const QRect rect(widget->mapTo(canvas, QPoint(0, 0)), widget->size());
        EXPECT_FALSE(rect.intersects(lineRect)) << widget->objectName().toStdString();
    }
    // ...and the tab shows the whole text.
    QWidget *page = canvas->parentWidget();
    const QRect shown(canvas->mapFrom(page, QPoint(0, 0)), page->size());
    const QRect text(lineRect.topLeft(), QSize(line->fontMetrics().horizontalAdvance(line->text()),
                                               line->fontMetrics().height()));
    EXPECT_TRUE(shown.contains(text)) << "text " << text.y() << ".." << text.bottom()
                                      << ", tab shows " << shown.y() << ".." << shown.bottom();
    EXPECT_LE(text.width(), lineRect.width());
}

INSTANTIATE_TEST_SUITE_P(Tabs, NoBoardLineTest, ::testing::Values(0, 1, 2));

using BoardLabelTest = WindowTest;

TEST_F(BoardLabelTest, TheMainTabsBoardLabelSaysTheSameWithoutABoard)
{
    EXPECT_EQ(form().boardLabel()->text(), "Simulated board");
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_TRUE(form().noBoardLine(tab)->isHidden()) << tab;
    }

    start({"", false, false, true});
    EXPECT_EQ(form().boardLabel()->text(), kStartUpNotice);
    EXPECT_EQ(form().boardLabel()->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_FALSE(program().boardAnswer().answers);
}

// What sends a switch word in the window.
enum class Action { ChooseOnReadWrite, ChooseOnVisualDisplay, OptionInSetupDialog, TypedName };

void PrintTo(Action action, std::ostream *os)
{
    const char *names[] = {"choice on Read/Write", "choice on Visual Display",
                           "option in the setup dialog", "typed name at tab opening"};
    *os << names[static_cast<int>(action)];
}

class AnswerUpdateTest : public WindowTest, public ::testing::WithParamInterface<Action> {
protected:
    void SetUp() override { start({"", true}); }

    // Does what the action names, so that one switch word goes out.
    void act(Action action)
    {
        switch (action) {
        case Action::ChooseOnReadWrite:
            openTab(1);
            chooseFromList(form().deviceBox(), QStringLiteral("TQ3302"));
            break;
        case Action::ChooseOnVisualDisplay:
            openTab(2);
            chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
            break;
        case Action::OptionInSetupDialog:
            click(form().setupButton());
            ASSERT_NE(form().setupDialog(), nullptr);
            click(form().setupDialog()->optionBox(0));
            break;
        case Action::TypedName:
            typeInto(form().deviceBox()->lineEdit(), QStringLiteral("TQ3303"));
            openTab(1);
            break;
        }
    }

    void expectLines(const QString &notice)
    {
        for (int tab = 0; tab < 3; ++tab) {
            EXPECT_EQ(form().noBoardLine(tab)->text(), notice) << "tab " << tab;
            EXPECT_EQ(form().noBoardLine(tab)->isHidden(), notice.isEmpty()) << "tab " << tab;
        }
    }
};

TEST_P(AnswerUpdateTest, EverySwitchWordUpdatesTheLineOnEveryTab)
{
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Empty);
    act(GetParam());
    ASSERT_EQ(board().switchWords().size(), 3u) << "the word went nowhere";
    // The first word after the board went away is judged against the word sent before it
    // (A07F). Opening Read/Write reads the temperature first, which reads full scale: the board
    // is checked at once, and the choice's word then goes twice and is judged against itself.
    // Readings right after a verdict take it as it is, without a check of their own.
    const char *expected[] = {"E060", "A07F", "A07F", "A07F"};
    const QString notice =
        QStringLiteral("No board answers at Simulated board: switch read back FFFF, expected ") +
        QLatin1String(expected[static_cast<int>(GetParam())]);
    expectLines(notice);
    EXPECT_EQ(form().boardLabel()->text(), notice);

    // Plugged back in, the switch still holds what it held before, but the next choice sends its
    // word twice and judges the second read-back: the board answers at once, and gets the
    // limits the window shows again.
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Board);
    openTab(1);
    board().clearRecord();
    chooseFromList(form().deviceBox(), QStringLiteral("TQ3301"));
    expectLines(QString());
    EXPECT_EQ(form().boardLabel()->text(), "Simulated board");
    using sim::Chip;
    using testsupport::limitWrite;
    EXPECT_EQ(board().limitWrites(), (std::vector<sim::BoardEvent>{limitWrite(Chip::TQ3303, 153),
                                                                   limitWrite(Chip::TQ3302, 153),
                                                                   limitWrite(Chip::TQ3301, 153)}))
        << describe(events());
    EXPECT_TRUE(board().isRouted(Chip::TQ3301)) << "routed to the device chosen";
}

INSTANTIATE_TEST_SUITE_P(Actions, AnswerUpdateTest,
                         ::testing::Values(Action::ChooseOnReadWrite, Action::ChooseOnVisualDisplay,
                                           Action::OptionInSetupDialog, Action::TypedName));

} // namespace
} // namespace tq::ui::test
