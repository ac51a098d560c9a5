// The "Visual Display" tab's chart from the keyboard alone: Tab reaches it, Shift+F10 opens its
// menu, the arrow keys and Enter pick a measuring window from it, and Escape closes that window.

#include "windowfixture.h"

#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/stripchart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tq::ui::test {
namespace {

// The chart's menu as the user reads it.
const QStringList kMenuEntries{QStringLiteral("Save Image\u2026"),
                               QStringLiteral("Export Data\u2026"),
                               QStringLiteral("Export Data Between Cursors\u2026"),
                               QString(),
                               QStringLiteral("Statistics\u2026"),
                               QStringLiteral("Histogram\u2026"),
                               QStringLiteral("Remove Cursors"),
                               QStringLiteral("Open in Window")};

struct PickCase {
    const char *name;
    QStringList path;  // the entry picked, then the entry of its submenu
    const char *title; // of the window it opens; empty: the chart's own title
};

void PrintTo(const PickCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChartKeysTest : public WindowTest, public ::testing::WithParamInterface<PickCase> {
protected:
    // Opens the "Visual Display" tab with the focus on the tab row, lets the chart gather a
    // second of points, then presses Tab until the chart has the focus.
    void tabToTheChart()
    {
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        openTab(2);
        runTimers(1.0);
        form().tabs()->bar()->setFocus(Qt::MouseFocusReason);
        widgets::StripChart *chart = form().visualDisplay().temperatureChart();
        for (int i = 0; i < 20 && QApplication::focusWidget() != chart; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), chart);
    }

    // Opens the focused chart's menu with Shift+F10 and picks path with the arrow keys and
    // Enter, inside the menu's own event loop; the menu's entries.
    static QStringList pickFromTheMenu(const QStringList &path)
    {
        QStringList texts;
        QTimer::singleShot(0, [&texts, &path] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction *action : menu->actions()) {
                texts << action->text();
            }
            for (qsizetype step = 0; step < path.size() && menu != nullptr; ++step) {
                const auto onIt = [&] {
                    return menu->activeAction() != nullptr &&
                           menu->activeAction()->text() == path[step];
                };
                for (int i = 0; i < 20 && !onIt(); ++i) {
                    QTest::keyClick(menu, Qt::Key_Down);
                }
                if (!onIt()) {
                    ADD_FAILURE() << "the arrows do not reach " << path[step].toStdString();
                    break;
                }
                const bool last = step + 1 == path.size();
                QTest::keyClick(menu, last ? Qt::Key_Return : Qt::Key_Right);
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            }
            while (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
            }
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        QApplication::processEvents();
        return texts;
    }
};

TEST_P(ChartKeysTest, TheMenuOpensAWindowThatEscapeCloses)
{
    tabToTheChart();
    const QStringList texts = pickFromTheMenu(GetParam().path);
    EXPECT_EQ(texts, kMenuEntries);

    // The window opened has the keyboard.
    QPointer<QWidget> opened = QApplication::activeWindow();
    ASSERT_FALSE(opened.isNull());
    ASSERT_NE(opened, &form());
    const QString title = *GetParam().title == '\0'
                              ? form().visualDisplay().temperatureChart()->caption(0)
                              : QString::fromUtf8(GetParam().title);
    EXPECT_EQ(opened->windowTitle(), title);
    ASSERT_NE(QApplication::focusWidget(), nullptr);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flushDeletes();

    EXPECT_TRUE(opened.isNull() || !opened->isVisible());
    EXPECT_TRUE(form().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ChartKeysTest,
    ::testing::Values(PickCase{"Statistics", {QStringLiteral("Statistics\u2026")}, "Statistics"},
                      PickCase{"Histogram",
                               {QStringLiteral("Histogram\u2026"), QStringLiteral("Temperature")},
                               "Histogram of Temperature"},
                      PickCase{"OpenInWindow", {QStringLiteral("Open in Window")}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tq::ui::test
