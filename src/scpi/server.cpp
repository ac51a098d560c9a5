#include "server.h"

#include "interpreter.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace tq::scpi {

namespace {

// The peer's address as text: "127.0.0.1:40112", "[::1]:40112".
std::string peerText(const sockaddr_storage &peer)
{
    char host[INET6_ADDRSTRLEN] = "?";
    if (peer.ss_family == AF_INET6) {
        const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(peer);
        inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    const auto &in4 = reinterpret_cast<const sockaddr_in &>(peer);
    inet_ntop(AF_INET, &in4.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in4.sin_port));
}

// Replies are handed to the socket while a sample block is being written only once this many
// bytes are waiting, so a long block is not one send per reading; a finished line's replies go
// at once.
constexpr std::size_t kSendChunk = 16 * 1024;

// Acknowledges at once what a client sent. A command sends no reply, so the kernel holds its
// acknowledgement back (delayed ACK, up to 40 ms), and a client that writes its next line at
// once has that line held by Nagle's algorithm until the acknowledgement comes: PyVISA's
// write("INST TQ3302") then query("MEAS:TEMP?") took 44 ms against 0.04 ms for the query
// alone, and PyMeasure's set-then-get 48 ms, since pyvisa-py offers no TCP_NODELAY to turn on.
// TCP_QUICKACK sends the pending acknowledgement now and leaves the delayed mode; the kernel
// returns to it by itself once replies flow, so it is set again after each read that no reply
// answered (a reply carries the acknowledgement itself, and an acknowledgement of its own
// before it would be one packet more for every query). With it the pair takes 0.07 ms
// (figures in docs/development.md).
void acknowledgeNow(int fd)
{
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

} // namespace

struct Server::Client {
    struct Line {
        std::string text;
        bool tooLong = false; // in its place a line that was too long: -223 when its turn comes
    };

    std::uint64_t id = 0;
    int fd = -1;
    std::string peer;
    std::string partial;       // the line being received, without its LF
    bool discarding = false;   // the line grew too long: drop bytes up to its LF
    std::deque<Line> lines;    // whole lines received and not yet begun
    std::size_t lineBytes = 0; // their bytes
    Session session;           // the line being run
    std::string unsent;        // replies not yet taken by the socket
    bool peerShut = false;     // the peer shut its sending side (looked at when the server is full)
    bool peerClosed = false;   // every byte the peer sent has been read: no more lines come
    bool outputGone = false;   // the peer takes no more replies: they are dropped
    bool unacknowledged = false; // bytes read in this step that no reply has acknowledged yet
    bool closing = false;        // closed after this step

    // Reads only when its lines are run: a client cannot make the server hold more than one
    // read's lines and one line being received.
    bool wantsInput() const { return !peerClosed && lines.empty(); }
    bool hasWork() const { return session.busy() || !lines.empty(); }

    ~Client()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

Server::Server(Interpreter &interpreter, Notes notes) : Server(interpreter, std::move(notes), {}) {}

Server::Server(Interpreter &interpreter, Notes notes, Limits limits)
    : m_interpreter(interpreter), m_notes(std::move(notes)), m_limits(limits)
{}

Server::~Server()
{
    close();
}

bool Server::listen(const ListenAddress &address, std::string *error)
{
    close();
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.ipv6) {
        auto &in6 = reinterpret_cast<sockaddr_in6 &>(storage);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(address.port);
        inet_pton(AF_INET6, address.host.c_str(), &in6.sin6_addr);
        length = sizeof in6;
    } else {
        auto &in4 = reinterpret_cast<sockaddr_in &>(storage);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(address.port);
        inet_pton(AF_INET, address.host.c_str(), &in4.sin_addr);
        length = sizeof in4;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (address.ipv6) {
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        *error = "cannot listen on " + address.text() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length);
    m_address = address;
    m_address.port = ntohs(address.ipv6 ? reinterpret_cast<sockaddr_in6 &>(storage).sin6_port
                                        : reinterpret_cast<sockaddr_in &>(storage).sin_port);
    m_listener = fd;
    return true;
}

void Server::close()
{
    const bool hadClients = !m_clients.empty();
    m_clients.clear();
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    if (hadClients && m_changed) {
        m_changed();
    }
}

std::size_t Server::heldBytes() const
{
    std::size_t held = 0;
    for (const auto &client : m_clients) {
        held += client->partial.size() + client->lineBytes + client->unsent.size();
    }
    return held;
}

bool Server::hasWork() const
{
    return std::any_of(m_clients.begin(), m_clients.end(),
                       [](const auto &client) { return client->hasWork(); });
}

std::vector<Server::Watch> Server::watches() const
{
    std::vector<Watch> wanted;
    if (m_listener < 0) {
        return wanted;
    }
    wanted.push_back({0, m_listener, true, false});
    for (const auto &client : m_clients) {
        wanted.push_back({client->id, client->fd, client->wantsInput(),
                          !client->unsent.empty() && !client->outputGone});
    }
    return wanted;
}

void Server::serveOnce(int timeoutMs)
{
    if (m_listener < 0 || m_serving) {
        return;
    }
    m_serving = true;
    struct Done {
        bool &serving;
        ~Done() { serving = false; }
    } done{m_serving};
    std::vector<Watch> wanted = watches();
    // A socket waited on for nothing is left out: poll would still report its hang-up at once.
    std::erase_if(wanted, [](const Watch &watch) { return !watch.read && !watch.write; });
    std::vector<pollfd> fds;
    for (const Watch &watch : wanted) {
        fds.push_back({watch.fd,
                       static_cast<short>((watch.read ? POLLIN : 0) | (watch.write ? POLLOUT : 0)),
                       0});
    }
    if (::poll(fds.data(), fds.size(), hasWork() ? 0 : timeoutMs) < 0) {
        return; // a signal: the caller looks whether to stop
    }
    for (std::size_t i = 1; i < wanted.size(); ++i) {
        Client *client = findClient(wanted[i].id);
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && client->wantsInput()) {
            readClient(*client);
        } else if ((fds[i].revents & (POLLHUP | POLLERR)) != 0) {
            client->outputGone = true; // its lines still run; their replies go nowhere
            client->unsent.clear();
        }
    }
    for (const auto &client : m_clients) {
        runLines(*client);
        if (!client->unsent.empty() && !client->outputGone &&
            (!client->session.busy() || client->unsent.size() >= kSendChunk)) {
            sendReplies(*client);
        }
        if (std::exchange(client->unacknowledged, false)) {
            acknowledgeNow(client->fd);
        }
    }
    const std::size_t before = m_clients.size();
    std::erase_if(m_clients, [this](const auto &client) { return finished(*client); });
    bool changed = m_clients.size() != before;
    if ((fds[0].revents & POLLIN) != 0) {
        changed = acceptClients() || changed;
    }
    if (changed && m_changed) {
        m_changed();
    }
}

bool Server::acceptClients()
{
    bool changed = false;
    for (;;) {
        if (m_clients.size() >= m_limits.maxClients) {
            const std::size_t before = m_clients.size();
            const bool finishing = makeRoom();
            changed = changed || m_clients.size() != before;
            if (m_clients.size() >= m_limits.maxClients && finishing) {
                return changed; // the newcomer waits in the backlog for the place being freed
            }
        }
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return changed; // none left (or a client gone before it was taken)
        }
        if (m_clients.size() >= m_limits.maxClients) {
            ::close(fd);
            m_notes("refused a client from " + peerText(peer) + ": " +
                    std::to_string(m_limits.maxClients) + " clients are connected");
            continue;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_limits.sendBuffer, sizeof m_limits.sendBuffer);
        acknowledgeNow(fd);
        auto client = std::make_unique<Client>();
        client->id = m_nextId++;
        client->fd = fd;
        client->peer = peerText(peer);
        m_clients.push_back(std::move(client));
        changed = true;
    }
}

bool Server::makeRoom()
{
    // Clients that connected and left at once may hold every place while the newcomer waits
    // behind them; what they sent still runs and their replies go out before they are closed.
    std::vector<pollfd> fds;
    for (const auto &client : m_clients) {
        fds.push_back({client->fd, POLLRDHUP, 0});
    }
    if (::poll(fds.data(), fds.size(), 0) > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
                m_clients[i]->peerShut = true;
            }
        }
    }
    bool finishing = false;
    for (const auto &client : m_clients) {
        if (!client->peerShut && !client->peerClosed) {
            continue;
        }
        for (int chunk = 0; chunk < 64 && client->wantsInput(); ++chunk) {
            readClient(*client);
        }
        if (client->hasWork()) {
            finishing = true; // its lines run a step at a time, as every client's
            continue;
        }
        if (!client->unsent.empty() && !client->outputGone) {
            sendReplies(*client);
        }
        client->closing = true;
    }
    std::erase_if(m_clients, [](const auto &client) { return client->closing; });
    return finishing;
}

void Server::readClient(Client &client)
{
    m_readBuffer.resize(m_limits.readChunk);
    const ssize_t got = ::recv(client.fd, m_readBuffer.data(), m_readBuffer.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        // The peer is gone: a line it did not end is dropped whole, nothing of it done.
        client.peerClosed = true;
        client.outputGone = client.outputGone || got < 0;
        client.partial.clear();
        client.discarding = false;
        return;
    }
    client.unacknowledged = true;
    takeBytes(client, m_readBuffer.data(), static_cast<std::size_t>(got));
}

void Server::takeBytes(Client &client, const char *bytes, std::size_t size)
{
    std::size_t start = 0;
    while (start < size) {
        const void *found = std::memchr(bytes + start, '\n', size - start);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char *>(found) - bytes) : size;
        if (!client.discarding) {
            client.partial.append(bytes + start, end - start);
            if (client.partial.size() > m_limits.maxLine) {
                client.partial.clear();
                client.partial.shrink_to_fit();
                client.discarding = true;
                client.lines.push_back({{}, true});
            }
        }
        if (found == nullptr) {
            return;
        }
        if (client.discarding) {
            client.discarding = false;
        } else {
            if (!client.partial.empty() && client.partial.back() == '\r') {
                client.partial.pop_back();
            }
            client.lineBytes += client.partial.size();
            client.lines.push_back({std::move(client.partial), false});
            client.partial.clear();
        }
        start = end + 1;
    }
}

void Server::runLines(Client &client)
{
    if (client.outputGone) {
        m_interpreter.stopReading(client.session);
    }
    std::string &out = client.outputGone ? m_discarded : client.unsent;
    int budget = Interpreter::kStepBudget;
    while (budget > 0) {
        if (!client.session.busy()) {
            if (client.lines.empty()) {
                break;
            }
            Client::Line line = std::move(client.lines.front());
            client.lines.pop_front();
            client.lineBytes -= line.text.size();
            --budget;
            if (line.tooLong) {
                m_interpreter.lineTooLong(m_limits.maxLine);
                continue;
            }
            m_interpreter.begin(client.session, line.text);
        }
        if (!m_interpreter.step(client.session, out, budget)) {
            break;
        }
    }
    m_discarded.clear();
}

void Server::sendReplies(Client &client)
{
    const ssize_t sent =
        ::send(client.fd, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
        client.unsent.erase(0, static_cast<std::size_t>(sent));
        client.unacknowledged = client.unacknowledged && sent == 0;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        client.outputGone = true;
        client.unsent.clear();
    }
}

bool Server::finished(Client &client)
{
    if (client.unsent.size() > m_limits.maxUnsent) {
        m_notes("closed the client " + client.peer + ": it left " +
                std::to_string(client.unsent.size()) + " bytes of replies unread");
        return true;
    }
    return client.closing ||
           (client.peerClosed && !client.hasWork() && (client.unsent.empty() || client.outputGone));
}

Server::Client *Server::findClient(std::uint64_t id)
{
    for (const auto &client : m_clients) {
        if (client->id == id) {
            return client.get();
        }
    }
    return nullptr;
}

} // namespace tq::scpi
