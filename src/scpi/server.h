#pragma once

#include "listenaddress.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq::scpi {

class Interpreter;

// The SCPI server on TCP: takes clients on one listening socket and runs their lines on an
// interpreter, one whole line at a time in arrival order. It holds no thread: whoever owns it
// calls serveOnce() in a loop (the tool) or between the window's ticks.
class Server {
public:
    // What each client may make the server hold.
    struct Limits {
        std::size_t maxClients = 8;        // more are accepted and closed at once
        std::size_t maxLine = 64 * 1024;   // longer lines give -223 and are dropped to their LF
        std::size_t maxUnsent = 1 << 20;   // replies a client has not read before it is closed
        std::size_t readChunk = 64 * 1024; // bytes read from one client in one step
        int sendBuffer = 64 * 1024;        // the socket's own send buffer (SO_SNDBUF)
    };
    // Where the server tells about clients it refuses or closes: one line without its end.
    using Notes = std::function<void(const std::string &line)>;

    Server(Interpreter &interpreter, Notes notes);
    Server(Interpreter &interpreter, Notes notes, Limits limits);
    // Closes every socket.
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Opens the listening socket; false with the reason in *error when it cannot be opened.
    bool listen(const ListenAddress &address, std::string *error);
    // The address listened on, with the port the system chose for port 0.
    const ListenAddress &address() const { return m_address; }

    // Waits up to timeoutMs (0: not at all) for a client, a line or room to send, and handles
    // what has come: new clients, whole lines run, replies sent, gone clients closed. Returns
    // early when a signal arrives, and at once when called from inside a command it runs.
    void serveOnce(int timeoutMs);
    // Clients connected now.
    std::size_t clientCount() const { return m_clients.size(); }
    // Bytes held for all clients: lines being received and replies not yet sent.
    std::size_t heldBytes() const;
    // The listening socket (-1 before listen()), for a caller that waits on it itself.
    int listeningSocket() const { return m_listener; }
    // Closes every client and the listening socket.
    void close();
    // Called whenever a client comes or goes.
    void onClientsChanged(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    struct Client;

    void acceptClients();
    // Runs the last lines of clients whose peer has closed and closes them; true when one was.
    bool reapClosedClients();
    // Reads what the client sent and runs its whole lines; false when the client is gone.
    bool readClient(Client &client);
    void takeBytes(Client &client, const char *bytes, std::size_t size);
    // Sends what the client can take; false when it is gone.
    bool sendReplies(Client &client);

    Interpreter &m_interpreter;
    Notes m_notes;
    Limits m_limits;
    ListenAddress m_address;
    int m_listener = -1;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::function<void()> m_changed;
    std::string m_readBuffer; // one read's bytes
    bool m_serving = false;   // inside serveOnce: a nested call (a modal dialog's loop) waits
};

} // namespace tq::scpi
