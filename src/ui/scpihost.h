#pragma once

#include "windowservices.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

namespace tq::device {
class Program;
}
namespace tq::scpi {
class Interpreter;
class Server;
} // namespace tq::scpi

namespace tq::ui {

class MainForm;

// The SCPI server inside the window: commands run on the window's thread between its timer
// ticks, over the window's own program, and every change they make shows on the tabs as if made
// there (a device choice, a limit, the board options, *RST).
class ScpiHost : public QObject {
    Q_OBJECT
public:
    // A server for form's program; listen() starts it.
    ScpiHost(MainForm &form, device::Program &program, const scpi::Identity &identity);
    ~ScpiHost() override;

    // Opens the listening socket and starts serving; false with the reason in *error.
    bool listen(const scpi::ListenAddress &address, std::string *error);
    // Handles whatever clients have sent, without waiting (the timer calls it every few ms).
    void step();
    // Closes every connection; nothing more is served.
    void close();
    // "Serving SCPI on 127.0.0.1:5025: 1 client".
    QString statusText() const;
    scpi::Server &server() { return *m_server; }
    // The timer that steps the server.
    QTimer &timer() { return m_timer; }

signals:
    // A client came or went.
    void clientsChanged();

private:
    class WindowInstrument;

    std::unique_ptr<WindowInstrument> m_instrument;
    std::unique_ptr<scpi::Interpreter> m_interpreter;
    std::unique_ptr<scpi::Server> m_server;
    QTimer m_timer;
};

} // namespace tq::ui
