// The main window grown beyond its opening size: the charts, the gauges and the register area
// take the room, the other controls keep their places; it never shrinks below its opening size;
// its size and place come back from the settings, on a screen.

#include "windowfixture.h"

#include "ui/tabstrip.h"
#include "ui/twips.h"
#include "ui/visualdisplay.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tq::ui::test {
namespace {

class WindowGrowthTest : public WindowTest {
protected:
    // The window resized to size, with everything that follows a resize done.
    void resizeForm(const QSize &size)
    {
        form().resize(size);
        QApplication::processEvents();
    }
    // A widget's place relative to the tab strip, where every control's place is given.
    QRect placeOf(const QWidget *widget)
    {
        return QRect(widget->mapTo(form().tabs(), QPoint(0, 0)), widget->size());
    }
    QWidget *control(int tab, const char *name)
    {
        return form().tabCanvas(tab)->findChild<QWidget *>(QString::fromLatin1(name));
    }
    static long long areaOf(const QRect &r)
    {
        return static_cast<long long>(r.width()) * r.height();
    }
};

TEST_F(WindowGrowthTest, NeverSmallerThanItsOpeningSize)
{
    const QSize opening = form().size();
    resizeForm(opening / 2);
    EXPECT_EQ(form().size(), opening);
    resizeForm(QSize(opening.width() + 100, opening.height() / 2));
    EXPECT_EQ(form().size(), QSize(opening.width() + 100, opening.height()));
}

// Controls that keep their place, in twips on the tab strip, whatever the window's size.
struct KeptCase {
    int tab;
    const char *name;
    int left, top, width, height;
};

const KeptCase kKept[] = {
    {0, "Image2", 480, 960, 3015, 4035},      {0, "Command3", 7920, 4680, 1335, 375},
    {1, "SSPanel38", 240, 840, 4335, 2535},   {1, "SSPanel37", 4680, 840, 1815, 2535},
    {1, "SSPanel9", 240, 3480, 4335, 1815},   {2, "cmbVisAddress", 1920, 1200, 1215, 315},
    {2, "SSPanel22", 1680, 1800, 1695, 2295}, {2, "lblTemp", 2400, 480, 975, 255},
};

TEST_F(WindowGrowthTest, AtTwiceTheSizeTheChartsGaugesAndRegistersTakeTheRoom)
{
    openTab(2);
    widgets::StripChart *chart = form().visualDisplay().temperatureChart();
    const long long plotBefore = areaOf(chart->plotRect(chart->rect()));
    const QSize opening = form().size();
    const qreal dpi = logicalDpi(&form());
    const int w = opening.width();
    const int h = opening.height();
    QTabBar *bar = form().tabs()->bar();
    const int tabRowGap = form().width() - bar->mapTo(&form(), bar->tabRect(2).topRight()).x();

    resizeForm(opening * 2);
    ASSERT_EQ(form().size(), opening * 2);
    EXPECT_EQ(form().tabs()->geometry(), QRect(QPoint(0, 0), opening * 2));
    // The three tabs share the whole width, as at the opening size.
    EXPECT_EQ(form().width() - bar->mapTo(&form(), bar->tabRect(2).topRight()).x(), tabRowGap);
    EXPECT_NEAR(bar->tabRect(0).width(), form().width() / 3, 2);

    // The chart keeps its top-left corner and its margins to the right and the bottom.
    EXPECT_EQ(placeOf(chart), twipsRect(3600, 600, 5895, 4695, dpi).adjusted(0, 0, w, h));
    EXPECT_GE(areaOf(chart->plotRect(chart->rect())), 2 * plotBefore);
    // The gauge grows downwards only.
    EXPECT_EQ(placeOf(form().visualDisplay().limitsGauge()),
              twipsRect(240, 960, 1080, 4335, dpi).adjusted(0, 0, 0, h));

    for (const KeptCase &c : kKept) {
        openTab(c.tab);
        QWidget *widget = control(c.tab, c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(placeOf(widget), twipsRect(c.left, c.top, c.width, c.height, dpi)) << c.name;
    }

    // The register information widens; the register list widens and grows down.
    openTab(1);
    EXPECT_EQ(placeOf(control(1, "SSPanel13")),
              twipsRect(6600, 840, 2775, 2535, dpi).adjusted(0, 0, w, 0));
    EXPECT_EQ(placeOf(control(1, "SSPanel4")),
              twipsRect(4680, 3480, 4695, 1815, dpi).adjusted(0, 0, w, h));

    // The red line stays at the bottom, as wide as the window less its margins.
    for (int tab = 0; tab < 3; ++tab) {
        openTab(tab);
        EXPECT_EQ(placeOf(form().noBoardLine(tab)),
                  twipsRect(240, 5295, 9135, 210, dpi).adjusted(0, h, w, h))
            << "tab " << tab;
    }

    // Back at the opening size, everything is where it opened.
    resizeForm(opening);
    openTab(2);
    EXPECT_EQ(placeOf(chart), twipsRect(3600, 600, 5895, 4695, dpi));
    openTab(1);
    EXPECT_EQ(placeOf(control(1, "SSPanel4")), twipsRect(4680, 3480, 4695, 1815, dpi));
}

TEST_F(WindowGrowthTest, MaximisedTheChartFillsTheRoom)
{
    openTab(2);
    widgets::StripChart *chart = form().visualDisplay().temperatureChart();
    const long long plotBefore = areaOf(chart->plotRect(chart->rect()));
    const QRect opening = placeOf(chart);
    const int rightMargin = form().width() - opening.right();
    const int bottomMargin = form().height() - opening.bottom();

    form().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().isMaximized(); }));
    QApplication::processEvents();
    // The offscreen screen is larger than the window's opening size both ways.
    ASSERT_GT(form().width(), form().minimumWidth());
    ASSERT_GT(form().height(), form().minimumHeight());
    EXPECT_GT(areaOf(chart->plotRect(chart->rect())), plotBefore);
    EXPECT_EQ(placeOf(chart).topLeft(), opening.topLeft());
    EXPECT_EQ(form().width() - placeOf(chart).right(), rightMargin);
    EXPECT_EQ(form().height() - placeOf(chart).bottom(), bottomMargin);
}

// Settings in a file of the test's own, gone when the test ends, failed or not.
class KeptPlaceTest : public WindowGrowthTest {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("tq330x-eval.conf")), QSettings::IniFormat};

    void startWithSettings()
    {
        StartOptions options;
        options.settings = &settings;
        start(options);
    }
};

TEST_F(KeptPlaceTest, SizeAndPlaceComeBackInTheNextRun)
{
    ASSERT_TRUE(dir.isValid());
    startWithSettings();
    const QRect area = form().screen()->availableGeometry();
    const QRect chosen(area.left() + 40, area.top() + 60, form().width() + 90,
                       form().height() + 70);
    form().setGeometry(chosen);
    QApplication::processEvents();
    ASSERT_EQ(form().geometry(), chosen);
    form().close();

    startWithSettings();
    EXPECT_EQ(form().geometry(), chosen);
    EXPECT_FALSE(form().isMaximized());
}

TEST_F(KeptPlaceTest, MaximisedComesBackMaximised)
{
    startWithSettings();
    form().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().isMaximized(); }));
    form().close();

    startWithSettings();
    EXPECT_TRUE(QTest::qWaitFor([this] { return form().isMaximized(); }));
}

TEST_F(KeptPlaceTest, PlaceOnAScreenThatHasGoneComesBackOnThisOne)
{
    // As a run on a wider desktop left it: far to the right of the one screen there is now.
    const QSize opening = form().size();
    settings.setValue(QStringLiteral("MainWindow/geometry"),
                      QRect(QPoint(5000, 3000), opening + QSize(20, 10)));
    startWithSettings();
    const QRect area = form().screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form().frameGeometry()))
        << form().frameGeometry().x() << "," << form().frameGeometry().y();
    EXPECT_EQ(form().size(), opening + QSize(20, 10));
}

TEST_F(KeptPlaceTest, WithoutSettingsTheWindowOpensCentredAndKeepsNothing)
{
    // The fixture's window has no settings: closing it leaves the file empty.
    form().close();
    EXPECT_TRUE(settings.allKeys().isEmpty());
    startWithSettings();
    const QRect area = form().screen()->availableGeometry();
    EXPECT_EQ(form().frameGeometry().center(), area.center());
}

} // namespace
} // namespace tq::ui::test
