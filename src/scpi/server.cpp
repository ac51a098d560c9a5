#include "server.h"

#include "interpreter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

struct Server::Client {
    int fd = -1;
    std::string peer;
    std::string line;        // the line being received, without its LF
    bool discarding = false; // the line grew too long: drop bytes up to its LF
    std::string unsent;      // replies not yet taken by the socket
    bool closing = false;    // closed after this step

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
        held += client->line.size() + client->unsent.size();
    }
    return held;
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
    std::vector<pollfd> fds;
    fds.push_back({m_listener, POLLIN, 0});
    for (const auto &client : m_clients) {
        const short events = client->unsent.empty() ? POLLIN : POLLIN | POLLOUT;
        fds.push_back({client->fd, events, 0});
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        return; // nothing came, or a signal: the caller looks whether to stop
    }
    const std::size_t before = m_clients.size();
    bool changed = false;
    for (std::size_t i = 0; i < before; ++i) {
        Client &client = *m_clients[i];
        const short revents = fds[i + 1].revents;
        if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readClient(client)) {
            client.closing = true;
        }
        if (!client.closing && !client.unsent.empty() && !sendReplies(client)) {
            client.closing = true;
        }
    }
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        if ((*it)->closing) {
            it = m_clients.erase(it); // a line not ended is dropped whole: nothing of it ran
            changed = true;
        } else {
            ++it;
        }
    }
    if ((fds[0].revents & POLLIN) != 0) {
        const std::size_t count = m_clients.size();
        acceptClients();
        changed = changed || m_clients.size() != count;
    }
    if (changed && m_changed) {
        m_changed();
    }
}

void Server::acceptClients()
{
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return; // none left (or a client gone before it was taken)
        }
        if (m_clients.size() >= m_limits.maxClients && !reapClosedClients()) {
            ::close(fd);
            m_notes("refused a client from " + peerText(peer) + ": " +
                    std::to_string(m_limits.maxClients) + " clients are connected");
            continue;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &m_limits.sendBuffer, sizeof m_limits.sendBuffer);
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->peer = peerText(peer);
        m_clients.push_back(std::move(client));
    }
}

bool Server::reapClosedClients()
{
    // Clients that connected and left at once may hold every place while the newcomer waits
    // behind them; their whole lines still run and their replies go out before they are closed.
    std::vector<pollfd> fds;
    for (const auto &client : m_clients) {
        fds.push_back({client->fd, POLLRDHUP, 0});
    }
    if (::poll(fds.data(), fds.size(), 0) <= 0) {
        return false;
    }
    bool reaped = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        Client &client = *m_clients[i];
        for (int chunk = 0; chunk < 64 && readClient(client); ++chunk) {
        }
        sendReplies(client);
        client.closing = true;
        reaped = true;
    }
    std::erase_if(m_clients, [](const auto &client) { return client->closing; });
    return reaped;
}

bool Server::readClient(Client &client)
{
    m_readBuffer.resize(m_limits.readChunk);
    const ssize_t got = ::recv(client.fd, m_readBuffer.data(), m_readBuffer.size(), 0);
    if (got == 0) {
        return false;
    }
    if (got < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    takeBytes(client, m_readBuffer.data(), static_cast<std::size_t>(got));
    if (client.unsent.size() > m_limits.maxUnsent) {
        m_notes("closed the client " + client.peer + ": it left " +
                std::to_string(client.unsent.size()) + " bytes of replies unread");
        return false;
    }
    return true;
}

void Server::takeBytes(Client &client, const char *bytes, std::size_t size)
{
    std::size_t start = 0;
    while (start < size && client.unsent.size() <= m_limits.maxUnsent) {
        const void *found = std::memchr(bytes + start, '\n', size - start);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char *>(found) - bytes) : size;
        if (!client.discarding) {
            client.line.append(bytes + start, end - start);
            if (client.line.size() > m_limits.maxLine) {
                client.line.clear();
                client.line.shrink_to_fit();
                client.discarding = true;
                m_interpreter.lineTooLong(m_limits.maxLine);
            }
        }
        if (found == nullptr) {
            return;
        }
        if (client.discarding) {
            client.discarding = false;
        } else {
            if (!client.line.empty() && client.line.back() == '\r') {
                client.line.pop_back();
            }
            const std::string reply = m_interpreter.executeLine(client.line);
            if (!reply.empty()) {
                client.unsent += reply;
                client.unsent += '\n';
            }
        }
        client.line.clear();
        start = end + 1;
    }
}

bool Server::sendReplies(Client &client)
{
    const ssize_t sent =
        ::send(client.fd, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
    if (sent < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    client.unsent.erase(0, static_cast<std::size_t>(sent));
    return true;
}

} // namespace tq::scpi
