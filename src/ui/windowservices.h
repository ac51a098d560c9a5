#pragma once

#include "scpi/instrument.h"
#include "scpi/listenaddress.h"

#include <functional>
#include <optional>
#include <string>

class QSettings;
class QWidget;

namespace tq::log {
class Clock;
}
namespace tq::port {
class MessageSink;
}

namespace tq::ui {

class LogFileDialog;

// What the window needs from outside besides the device model; tests pass their own.
struct WindowServices {
    // Where the window's own message boxes go (the program's sink in the running program, a
    // recording in tests). The window shows message boxes itself when this is null.
    port::MessageSink *messages = nullptr;
    // The log panel's clock; the system clock when null.
    log::Clock *logClock = nullptr;
    // The log panel's file dialog; a QFileDialog when null.
    LogFileDialog *logFileDialog = nullptr;
    // Where the window keeps its size and place from one run to the next; it keeps them
    // nowhere when null (tests, unless they give settings of their own).
    QSettings *settings = nullptr;
};

// The SCPI server that the window runs over its own program.
struct ScpiServing {
    scpi::ListenAddress address; // where it listens
    scpi::Identity identity;     // what *IDN? tells
};

// How the window was started.
struct MainFormOptions {
    // The whole command-line text, searched for "/SS" at start.
    std::string commandLine;
    // Shows the hidden "Ain Control" and "Easy Setup" buttons.
    bool engineering = false;
    // Makes the window of the board's bench, owned by the given main window; set by the board
    // assembly when the board has one. When set, the "Main" tab has a button that opens it.
    std::function<QWidget *(QWidget *owner)> benchWindow;
    // Serves SCPI on TCP from the window's thread when set (--serve).
    std::optional<ScpiServing> scpi;
};

} // namespace tq::ui
