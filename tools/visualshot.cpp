// visualshot: saves a picture of the window's "Visual Display" tab after minutes of live
// readings of the simulated board, made in a moment: the board's surroundings follow a clock
// that the tool moves on by one tick period before each tick of the display.
//
//   visualshot [FILE.png] [MINUTES] [DEVICE]
//
// FILE.png defaults to docs/screenshots/visual-display.png, MINUTES to 3, DEVICE (TQ3301,
// TQ3302 or TQ3303) to TQ3302. Runs on any Qt platform (offscreen works).

#include "ui/artwork.h"
#include "ui/mainform.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"

#include "device/program.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace tq;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("docs/screenshots/visual-display.png");
    const double minutes = argc > 2 ? std::stod(argv[2]) : 3.0;
    const QString deviceName =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("TQ3302");

    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(ui::applicationIcon());

    double now = 0.0;
    sim::SimulatedPort board{sim::Environment({}, [&now] { return now; })};
    port::FixedVersionSource os("Linux");
    testsupport::RecordingMessageSink messages;
    device::Program program(board, os, messages);
    ui::WindowServices services;
    services.messages = &messages;
    ui::MainForm form(program, services, ui::MainFormOptions{});
    form.show();
    settle(200);

    form.tabs()->setCurrentIndex(2);
    const int index = form.visualDeviceBox()->findText(deviceName);
    if (index < 0) {
        std::fprintf(stderr, "visualshot: no device named %s\n", qPrintable(deviceName));
        return 1;
    }
    form.visualDeviceBox()->setCurrentIndex(index);
    emit form.visualDeviceBox()->activated(index);

    // The display's own timer stays off; the tool ticks it on the board's clock.
    ui::VisualDisplay &display = form.visualDisplay();
    display.visualTimer().stop();
    program.setSettleCount(0);
    const double period = display.visualTimer().interval() / 1000.0;
    const auto ticks = static_cast<long>(minutes * 60.0 / period);
    for (long i = 0; i < ticks; ++i) {
        now += period;
        display.visualTick();
    }
    settle(300);
    if (!form.grab().save(path, "PNG")) {
        std::fprintf(stderr, "visualshot: cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s: %ld ticks of %s\n", qPrintable(path), ticks, qPrintable(deviceName));
    return 0;
}
