// The keyboard on the strip chart and the linear gauge: the chart's context menu opened with
// the Menu key and Shift+F10, and the frame each draws while it has the keyboard focus.

#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tq::widgets {
namespace {

// The texts of the popup menu open when a key was sent, read from inside its own event loop
// (the menu runs modally) and closed there; empty when no menu opened.
QStringList menuOpenedBy(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    QTest::keyClick(&widget, key, modifiers);
    QApplication::processEvents(); // lets the check run when no menu opened
    return texts;
}

// A shown window holding one widget that has the keyboard focus.
template <typename Widget> class Focused : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(200, 300);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
        widget.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget.hasFocus());
    }
    // The widget's colour at a point one pixel inside its left edge, half way down.
    QColor edgeColour() { return widget.grab().toImage().pixelColor(1, widget.height() / 2); }

    Widget widget;
};

using ChartKeys = Focused<StripChart>;

TEST_F(ChartKeys, MenuKeyAndShiftF10OpenTheContextMenuOtherKeysDoNot)
{
    const QStringList entries{QStringLiteral("Save Image\u2026"),
                              QStringLiteral("Export Data\u2026")};
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Case cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Space, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        const QStringList texts = menuOpenedBy(widget, c.key, c.modifiers);
        EXPECT_EQ(texts, c.opens ? entries : QStringList()) << c.key << " " << c.modifiers;
    }
}

template <typename Widget> using FocusFrame = Focused<Widget>;
using FramedWidgets = ::testing::Types<StripChart, LinearGauge>;
TYPED_TEST_SUITE(FocusFrame, FramedWidgets);

TYPED_TEST(FocusFrame, DrawnWhileTheWidgetHasTheFocusAndGoneAfter)
{
    const QColor highlight = this->widget.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(this->edgeColour(), highlight);
    this->widget.clearFocus();
    ASSERT_FALSE(this->widget.hasFocus());
    EXPECT_NE(this->edgeColour(), highlight);
}

} // namespace
} // namespace tq::widgets
