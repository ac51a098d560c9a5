// measureshot: pictures of measuring on the Visual Display's chart -- the cursors with their
// readout, the statistics window and the code histogram of Vin1 -- after two minutes of the
// TQ3302 on the simulated board with Vin1 at 1.25 V and 20 mV rms of noise, made in a moment
// (the board's clock moves on one tick period before each tick).
//
//   measureshot [FOLDER]
//
// FOLDER defaults to docs/screenshots; writes measure-cursors.png, measure-statistics.png and
// measure-histogram.png. Runs on any Qt platform (offscreen works).

#include "ui/artwork.h"
#include "ui/mainform.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"

#include "device/program.h"
#include "port/osversion.h"
#include "sim/evalboard.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"
#include "widgets/chartmeasuretool.h"
#include "widgets/histogramwindow.h"
#include "widgets/statisticswindow.h"
#include "widgets/stripchart.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A left click at x in the middle of the chart's plot, as the user gives it.
void clickAt(QWidget *chart, int x, int y)
{
    const QPointF pos(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, pos, chart->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, chart->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &release);
}

bool save(QWidget &widget, const QString &path)
{
    if (widget.grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "measureshot: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace tq;
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(ui::applicationIcon());

    double now = 0.0;
    sim::EnvironmentSettings settings;
    settings.temperature = 25.25;
    settings.tq3302In = {1.25, 0.6, 2.0, 0.9};
    sim::SimulatedPort board{sim::Environment(settings, [&now] { return now; })};
    sim::BoardFaults faults;
    faults.noiseMillivolts = 20.0;
    board.board().setFaults(faults);
    port::FixedVersionSource os("Linux");
    testsupport::RecordingMessageSink messages;
    device::Program program(board, os, messages);
    ui::WindowServices services;
    services.messages = &messages;
    ui::MainForm form(program, services, ui::MainFormOptions{});
    form.show();
    settle(200);

    form.tabs()->setCurrentIndex(2);
    const int index = form.visualDeviceBox()->findText(QStringLiteral("TQ3302"));
    form.visualDeviceBox()->setCurrentIndex(index);
    emit form.visualDeviceBox()->activated(index);
    ui::VisualDisplay &display = form.visualDisplay();
    display.visualTimer().stop();
    program.setSettleCount(0);
    const double period = display.visualTimer().interval() / 1000.0;
    for (long i = 0; i < static_cast<long>(120.0 / period); ++i) {
        now += period;
        display.visualTick();
    }
    widgets::StripChart *chart = display.inputsChart();
    // Hide the temperature and three inputs: the readout and the figures then show Vin1 alone.
    for (int trace : {0, 1, 2, 4})
        chart->setTraceVisible(trace, false);
    const QRect plot = chart->plotRect(chart->rect());
    clickAt(chart, plot.left() + plot.width() * 3 / 10, plot.center().y());
    clickAt(chart, plot.left() + plot.width() * 8 / 10, plot.center().y());
    settle(300);
    if (!save(form, folder + QStringLiteral("/measure-cursors.png")))
        return 1;

    auto *tool = chart->findChild<widgets::ChartMeasureTool *>();
    widgets::StatisticsWindow &statistics = tool->openStatistics();
    statistics.resize(420, 320);
    settle(300);
    if (!save(statistics, folder + QStringLiteral("/measure-statistics.png")))
        return 1;
    widgets::HistogramWindow &histogram = tool->openHistogram(3);
    histogram.resize(760, 480);
    settle(300);
    if (!save(histogram, folder + QStringLiteral("/measure-histogram.png")))
        return 1;
    std::printf("%s: measure-cursors.png, measure-statistics.png, measure-histogram.png\n",
                qPrintable(folder));
    return 0;
}
