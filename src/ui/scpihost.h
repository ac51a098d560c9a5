#pragma once

#include "windowservices.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace tq::device {
class Program;
}
namespace tq::scpi {
class Interpreter;
class Server;
} // namespace tq::scpi

namespace tq::ui {

class MainForm;

// The SCPI server inside the window: it runs on the window's event loop, woken by the sockets
// themselves (a notifier on the listening socket and on each client's), over the window's own
// program, and every change a command makes shows on the tabs as if made there (a device
// choice, a limit, the board options, *RST). Each wake serves one step of every client (see
// scpi::Server::serveOnce) and then yields to the loop; while a client has more to run, the next
// step comes on the loop's next turn, so the window stays responsive under a flood.
class ScpiHost : public QObject {
    Q_OBJECT
public:
    // A server for form's program; listen() starts it.
    ScpiHost(MainForm &form, device::Program &program, const scpi::Identity &identity);
    ~ScpiHost() override;

    // Opens the listening socket and starts serving; false with the reason in *error.
    bool listen(const scpi::ListenAddress &address, std::string *error);
    // Serves one step without waiting, then waits on the sockets the server needs.
    void step();
    // Stops serving from the event loop: the caller steps server() itself (tests that drive the
    // server deterministically). step() resumes it.
    void serveByHand();
    // Closes every connection; nothing more is served.
    void close();
    // "Serving SCPI on 127.0.0.1:5025: 1 client".
    QString statusText() const;
    scpi::Server &server() { return *m_server; }

signals:
    // A client came or went.
    void clientsChanged();

private:
    class WindowInstrument;
    struct Notifiers;

    // Makes the notifiers match the sockets the server waits on now, and asks for another
    // step on the loop's next turn while a client has lines to run.
    void watchSockets();
    // Turns every notifier off (while a step runs, or when serving by hand).
    void quietSockets();

    std::unique_ptr<WindowInstrument> m_instrument;
    std::unique_ptr<scpi::Interpreter> m_interpreter;
    std::unique_ptr<scpi::Server> m_server;
    std::map<std::uint64_t, Notifiers> m_notifiers; // by the server's socket id
    QTimer m_more;         // zero-time single shot: the next step of a client's lines
    bool m_byHand = false; // the event loop does not serve
    bool m_stepping = false;
};

} // namespace tq::ui
