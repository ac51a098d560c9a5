// The window's first picture, pixel for pixel as the window first painted it before its start-up
// was made lighter (the board's picture drawn on a worker thread, the icon after the first
// paint): tests/ui/firstpaint-main-tab.png holds that picture. When the window's look changes
// on purpose, TQ_WRITE_FIRST_PAINT=1 makes this test write the new picture there instead.

#include "windowfixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace tq::ui::test {
namespace {

class FirstPaintTest : public WindowTest {
protected:
    // The Main tab with the button of a board's bench, as on the simulated board.
    void SetUp() override
    {
        StartOptions options;
        options.benchWindow = [](QWidget *) { return nullptr; };
        start(options);
    }
};

TEST_F(FirstPaintTest, IsThePictureTheWindowFirstShowed)
{
    const QImage shown =
        form().screen()->grabWindow(form().winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QString reference = QStringLiteral(TQ_FIRST_PAINT_REFERENCE);
    if (qEnvironmentVariableIsSet("TQ_WRITE_FIRST_PAINT")) {
        ASSERT_TRUE(shown.save(reference));
        GTEST_SKIP() << "wrote " << reference.toStdString();
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no picture at " << reference.toStdString();
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << reference.toStdString();
}

// The icon waits for the first paint, then comes in the event loop's next turn.
TEST_F(FirstPaintTest, TheWindowHasItsIconOnceItHasPainted)
{
    // A window of this process may have given the application its icon already: a new window
    // with none to fall back on.
    QApplication::setWindowIcon(QIcon());
    StartOptions options;
    start(options);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().windowIcon().isNull());
    EXPECT_FALSE(form().windowIcon().pixmap(32, 32).isNull());
}

} // namespace
} // namespace tq::ui::test
