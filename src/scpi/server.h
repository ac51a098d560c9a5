#pragma once

#include "listenaddress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq::scpi {

class Interpreter;

// The SCPI server on TCP: takes clients on one listening socket and runs their lines on an
// interpreter in arrival order, each client's lines in turn. It holds no thread: whoever owns
// it calls serveOnce() in a loop (the tool) or whenever one of its sockets is ready (the
// window). Each call gives every client one step: up to Interpreter::kStepBudget commands, and
// at most one command that talks to the board or one reading of a sample block, so no client
// waits on another for longer than one reading.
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
    // A socket the server waits on and for what: the listening socket (id 0) or a client's
    // (each client its own id, never reused, so a socket number the system hands out again is
    // told apart).
    struct Watch {
        std::uint64_t id;
        int fd;
        bool read;  // waits for bytes (or a client to accept)
        bool write; // waits for room to send
    };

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

    // Waits up to timeoutMs (0: not at all; never while a client has lines to run) for a
    // client, a line or room to send, and handles what has come: new clients, one step of each
    // client's lines, replies sent, gone clients closed. Returns early when a signal arrives,
    // and at once when called from inside a command it runs.
    void serveOnce(int timeoutMs);
    // Whether a client has lines to run: the next serveOnce() has work without waiting.
    bool hasWork() const;
    // The listening socket and every client's, and what serveOnce() waits for on each now (a
    // client with lines to run and nothing to send waits for nothing).
    std::vector<Watch> watches() const;
    // Clients connected now.
    std::size_t clientCount() const { return m_clients.size(); }
    // Bytes held for all clients: lines received and not yet run, replies not yet sent.
    std::size_t heldBytes() const;
    // The listening socket (-1 before listen()), for a caller that waits on it itself.
    int listeningSocket() const { return m_listener; }
    // Closes every client and the listening socket.
    void close();
    // Called whenever a client comes or goes.
    void onClientsChanged(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    struct Client;

    // Takes the clients waiting; true when a client came or went.
    bool acceptClients();
    // At the client limit: closes clients whose peer has gone and that have nothing left to
    // run. True when a client is still finishing its lines, so a newcomer should wait for its
    // place rather than be refused.
    bool makeRoom();
    // Reads what the client sent into its lines.
    void readClient(Client &client);
    void takeBytes(Client &client, const char *bytes, std::size_t size);
    // Runs one step of the client's lines.
    void runLines(Client &client);
    // Sends what the client can take; marks its output gone when it cannot be sent.
    void sendReplies(Client &client);
    // Whether the client is to be closed now (noting why when it left too much unread).
    bool finished(Client &client);
    Client *findClient(std::uint64_t id);

    Interpreter &m_interpreter;
    Notes m_notes;
    Limits m_limits;
    ListenAddress m_address;
    int m_listener = -1;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::uint64_t m_nextId = 1;
    std::function<void()> m_changed;
    std::string m_readBuffer; // one read's bytes
    std::string m_discarded;  // replies of clients whose peer can no longer take them
    bool m_serving = false;   // inside serveOnce: a nested call (a modal dialog's loop) waits
};

} // namespace tq::scpi
