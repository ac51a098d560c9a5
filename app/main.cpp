// tq330x-eval: the window program of the TQ3301/02/03 evaluation software.

#include "appoptions.h"
#include "ui/appsetup.h"
#include "ui/mainform.h"
#include "ui/messageboxsink.h"
#include "ui/screenshots.h"
#include "ui/signalwatcher.h"

#include "simwindow/simulatedboardwindow.h"

#include "board/boardoption.h"
#include "device/program.h"
#include "port/osversion.h"
#include "port/portlibrary.h"
#include "port/vcdcapture.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    using namespace tq;

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<app::AppOptions> options = app::parseAppOptions(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "tq330x-eval: %s\n", error.c_str());
        return 1;
    }
    if (options->help || options->version) {
        std::fputs(options->help ? app::appUsage().c_str() : "tq330x-eval " TQ330X_VERSION "\n",
                   stdout);
        return 0;
    }
    QApplication app(argc, argv);
    ui::setUpApplication();

    board::OpenedBoard opened;
    try {
        opened = board::openBoard(options->boardChoice);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tq330x-eval: cannot open the board: %s\n", e.what());
        return 1;
    }
    const std::unique_ptr<port::PortLibrary> &backend = opened.port;
    if (!backend) {
        std::fprintf(stderr, "tq330x-eval: cannot open the board '%s'\n", options->board.c_str());
        return 1;
    }
    port::PortLibrary *library = backend.get();
    std::unique_ptr<port::VcdCapture> capture;
    if (!options->capturePath.empty()) {
        capture = port::VcdCapture::createFile(*backend, options->capturePath, &error);
        if (!capture) {
            std::fprintf(stderr, "tq330x-eval: cannot create the capture file '%s': %s\n",
                         options->capturePath.c_str(), error.c_str());
            return 1;
        }
        library = capture.get();
    }

    port::LinuxVersionSource os;
    ui::MessageBoxSink messages;
    device::Program program(*library, os, messages);

    ui::WindowServices services;
    services.messages = &messages;
    ui::MainFormOptions formOptions;
    formOptions.commandLine = options->commandLine;
    formOptions.engineering = options->engineering;
    // A board with a bench (the simulated one) gets its window. The form and the windows it owns
    // go before `opened`, so the window never outlives the bench.
    if (sim::Bench *bench = opened.bench.get()) {
        formOptions.benchWindow = [bench](QWidget *owner) {
            return new simwindow::SimulatedBoardWindow(*bench, owner);
        };
    }
    ui::MainForm form(program, services, formOptions);

    // Ctrl+C and kill close the window as its close box does, so the shut-down writes happen.
    ui::SignalWatcher watcher({SIGINT, SIGTERM});
    QObject::connect(&watcher, &ui::SignalWatcher::signalled, &form, [&form] {
        form.close();
        QApplication::quit();
    });

    int status = 0;
    if (!options->screenshotDir.empty()) {
        QTimer::singleShot(0, &form, [&] {
            QString failure;
            if (!ui::saveScreenshots(form, QString::fromStdString(options->screenshotDir),
                                     &failure)) {
                std::fprintf(stderr, "tq330x-eval: %s\n", qPrintable(failure));
                status = 1;
            }
            form.close();
            QApplication::quit();
        });
    }
    form.show();
    const int result = QApplication::exec();
    if (capture) {
        capture->close();
        if (capture->failed()) {
            std::fprintf(stderr, "tq330x-eval: writing the capture file '%s' failed: %s\n",
                         options->capturePath.c_str(), capture->error().c_str());
            return 1;
        }
    }
    return status != 0 ? status : result;
}
