#include "scpitestsupport.h"

#include "scpi/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tq::scpi;
using tq::scpi::testing::ScpiBench;
using tq::sim::BoardEvent;

// A TCP client on loopback. Replies are awaited by stepping the server, never by sleeping.
class Client {
public:
    // Connects to port; receiveBuffer, when given, shrinks the client's receive buffer first.
    explicit Client(std::uint16_t port, int receiveBuffer = 0, bool wait = true)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) {
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        if (!wait) {
            fcntl(m_fd, F_SETFL, O_NONBLOCK);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int result = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        EXPECT_TRUE(result == 0 || (!wait && errno == EINPROGRESS)) << std::strerror(errno);
    }
    ~Client() { close(); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Sends every byte (the server is stepped meanwhile when the socket is full).
    void send(const std::string &bytes, Server &server)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                server.serveOnce(10);
            } else {
                return;
            }
        }
    }
    // Steps the server until a whole reply line has come; nullopt when the server closed the
    // connection or no line came within the steps.
    std::optional<std::string> readLine(Server &server, int steps = 2000)
    {
        for (int i = 0; i < steps; ++i) {
            const std::size_t end = m_received.find('\n');
            if (end != std::string::npos) {
                std::string line = m_received.substr(0, end);
                m_received.erase(0, end + 1);
                return line;
            }
            server.serveOnce(10);
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) {
                return std::nullopt;
            }
            if (n > 0) {
                m_received.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return std::nullopt;
    }
    // Closes with a reset, as a client that is killed does: the server's sends to it fail.
    void abort()
    {
        const linger now{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        close();
    }
    void close()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
    std::string m_received;
};

// The server on the simulated board, on a free loopback port, its notes kept.
class ServerBench : public ::testing::Test {
protected:
    ServerBench()
    {
        std::string error;
        EXPECT_TRUE(server.listen({"127.0.0.1", 0, false}, &error)) << error;
    }
    // Steps the server until no client is connected.
    void stepUntilNoClients()
    {
        for (int i = 0; i < 500 && server.clientCount() > 0; ++i) {
            server.serveOnce(10);
        }
        EXPECT_EQ(server.clientCount(), 0u);
    }
    // A good client afterwards gets right answers, and the board took no write. The format and
    // the sample count are the instrument's, as the board is: it sets those it relies on.
    void expectServedWell()
    {
        Client good(server.address().port);
        good.send("FORM ASC;:SAMP:COUN 1;*IDN?;:MEAS:TEMP?;:LIM:CODE?;:INST?\n", server);
        EXPECT_EQ(good.readLine(server), "tq330x,TQ330X-EVAL,sim,1.03;25.25;153;TQ3301");
        for (const BoardEvent &event : bench.record()) {
            EXPECT_EQ(event.kind, BoardEvent::Kind::ChannelRead) << "a write nobody asked for";
        }
    }

    ScpiBench bench;
    std::vector<std::string> notes;
    Server server{bench.interpreter(), [this](const std::string &line) { notes.push_back(line); }};
};

TEST_F(ServerBench, AnswersQueriesAndKeepsClientsApart)
{
    Client a(server.address().port);
    Client b(server.address().port);
    a.send("INST TQ3302\r\n", server);
    b.send("INST?\n", server);
    EXPECT_EQ(b.readLine(server), "TQ3302");
    a.send("MEAS:VOLT? vin1\n", server);
    b.send("*OPC?\n", server);
    EXPECT_EQ(a.readLine(server), "0.5004883");
    EXPECT_EQ(b.readLine(server), "1");
}

// A board pulled while a client measures: the client gets SCPI's not-a-number and finds why in
// the error queue; the server goes on serving, and once the board is back the values return.
TEST_F(ServerBench, ABoardPulledGivesNotANumberAndTheReason)
{
    Client client(server.address().port);
    bench.port().setConnector(tq::sim::SimulatedPort::Connector::Empty);
    client.send("MEAS:ALL?\n", server);
    EXPECT_EQ(client.readLine(server), "9.91E37,9.91E37");
    client.send("SYST:ERR?;ERR?\n", server);
    EXPECT_EQ(client.readLine(server), "-241,\"Hardware missing;no board answers\";0,\"No error\"");
    bench.port().setConnector(tq::sim::SimulatedPort::Connector::Board);
    bench.advance(1.0);
    client.send("MEAS:ALL?;:SYST:ERR?\n", server);
    EXPECT_EQ(client.readLine(server), "25.25,512;0,\"No error\"");
}

TEST_F(ServerBench, NinthClientIsClosedAndNoted)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<Client>(server.address().port));
        clients.back()->send("*OPC?\n", server);
        EXPECT_EQ(clients.back()->readLine(server), "1");
    }
    Client ninth(server.address().port);
    ninth.send("*OPC?\n", server);
    EXPECT_EQ(ninth.readLine(server), std::nullopt);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes.front().find("refused a client from 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(server.clientCount(), 8u);
    clients.front()->send("*IDN?\n", server);
    EXPECT_EQ(clients.front()->readLine(server), "tq330x,TQ330X-EVAL,sim,1.03");
}

// A block of 100,000 readings is read one reading a step: another client's query is answered
// within a reading or two of the block's, not after it.
TEST_F(ServerBench, ALongBlockHoldsUpNoOtherClient)
{
    Client reader(server.address().port);
    Client other(server.address().port);
    reader.send("SAMP:COUN 100000;:MEAS:TEMP?\n", server);
    for (int i = 0; i < 10; ++i) {
        server.serveOnce(0);
    }
    bench.clearRecord();
    other.send("*IDN?\n", server);
    EXPECT_EQ(other.readLine(server), "tq330x,TQ330X-EVAL,sim,1.03");
    std::size_t reads = 0;
    for (const BoardEvent &event : bench.record()) {
        reads += event.kind == BoardEvent::Kind::ChannelRead ? 1 : 0;
    }
    EXPECT_LE(reads, 3u) << "readings of the block taken before the other client's reply";
    EXPECT_TRUE(server.hasWork()) << "the block is still being read";
}

const std::string kEnableRange = "-222,\"Data out of range;0 to 255\"";
const std::string kCountRange = "-222,\"Data out of range;1 to 100000\"";

// One hostile client: what it does, and the errors it leaves in the queue.
struct HostileCase {
    const char *name;
    std::function<void(Server &, std::vector<std::string> &notes)> act;
    std::vector<std::string> errors;
};

std::string joinedQueries(int count)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += i ? ";*OPC?" : "*OPC?";
    }
    return line;
}

const HostileCase kHostile[] = {
    {"OverlongLine",
     [](Server &server, auto &) {
         Client client(server.address().port);
         // Were the line not dropped up to its LF, its tail would set the limit.
         client.send(std::string(70000, 'A') + ";LIM 60\n*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
     },
     {"-223,\"Too much data;line over 65536 bytes; ignored\""}},
    {"NulAndHighBytes",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send(std::string("LIM 60\0\n", 8) + "\xff\xfe*IDN?\n*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
     },
     {"-101,\"Invalid character;byte 0x00; line ignored\"",
      "-101,\"Invalid character;byte 0xFF; line ignored\""}},
    {"TenThousandCommandsOnOneLine",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send(joinedQueries(10000) + "\n", server);
         std::string expected = "1";
         for (int i = 1; i < 10000; ++i) {
             expected += ";1";
         }
         EXPECT_EQ(client.readLine(server), expected);
     },
     {}},
    {"LineNeverEnded",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send("*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
         client.send("LIM 60", server);
         server.serveOnce(10);
         client.close();
     },
     {}},
    {"HundredConnectionsAtOnce",
     [](Server &server, auto &) {
         std::vector<std::unique_ptr<Client>> clients;
         for (int i = 0; i < 100; ++i) {
             clients.push_back(std::make_unique<Client>(server.address().port, 0, false));
         }
         clients.clear();
         for (int i = 0; i < 100; ++i) {
             server.serveOnce(1);
         }
     },
     {}},
    {"ClientThatNeverReads",
     [](Server &server, auto &notes) {
         Client client(server.address().port, 4096);
         client.send("*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
         const std::string line = joinedQueries(10000) + "\n";
         std::size_t mostHeld = 0;
         for (int i = 0; i < 200 && server.clientCount() > 0; ++i) {
             client.send(line, server);
             server.serveOnce(10);
             mostHeld = std::max(mostHeld, server.heldBytes());
         }
         EXPECT_EQ(server.clientCount(), 0u);
         EXPECT_LE(mostHeld, Server::Limits{}.maxUnsent + 2 * line.size());
         ASSERT_FALSE(notes.empty());
         EXPECT_NE(notes.back().find("bytes of replies unread"), std::string::npos);
     },
     {}},
    {"EnablesOutOfRange",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send("*ESE 256;*SRE -1\n*ESE 1e9\n*SRE x\n*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
     },
     {kEnableRange, kEnableRange, kEnableRange, "-104,\"Data type error;a number is needed\""}},
    {"MalformedFormatAndSampleCount",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send("FORM REAL,16\nFORM:BORD BIG\nFORM ASC,3\nFORM\nSAMP:COUN 0\n"
                     "SAMP:COUN 1e6\nSAMP:COUN #HZZ\nSAMP:COUN ,\n*OPC?\n",
                     server);
         EXPECT_EQ(client.readLine(server), "1");
     },
     {"-224,\"Illegal parameter value;REAL,32 or REAL,64\"",
      "-224,\"Illegal parameter value;NORMal or SWAPped\"",
      "-108,\"Parameter not allowed;ASCii takes no length\"",
      "-109,\"Missing parameter;ASCii|REAL[,32|64]\"", kCountRange, kCountRange,
      "-104,\"Data type error;a number is needed\"", "-102,\"Syntax error;empty parameter\""}},
    // A client killed during a block of 100,000 readings: the board is not read on for nobody,
    // so it is gone long before the block would have ended.
    {"KilledDuringALongBlock",
     [](Server &server, auto &) {
         Client client(server.address().port);
         client.send("SAMP:COUN 100000;:MEAS:TEMP?\n", server);
         for (int i = 0; i < 100; ++i) {
             server.serveOnce(0);
         }
         client.abort();
         for (int i = 0; i < 2000 && server.clientCount() > 0; ++i) {
             server.serveOnce(0);
         }
         EXPECT_EQ(server.clientCount(), 0u) << "still reading for a client that is gone";
     },
     {}},
    // 100,000 REAL,64 values are 800,008 bytes: one block fits the bound on unread replies; the
    // second passes it, and the client is closed.
    {"HundredThousandSamplesNeverRead",
     [](Server &server, auto &notes) {
         Client client(server.address().port, 4096);
         client.send("*OPC?\n", server);
         EXPECT_EQ(client.readLine(server), "1");
         const std::string line = "FORM REAL,64;:SAMP:COUN 100000;:MEAS:TEMP?\n";
         std::size_t mostHeld = 0;
         for (int block = 0; block < 3 && server.clientCount() > 0; ++block) {
             client.send(line, server);
             for (int i = 0; i < 200000 && server.clientCount() > 0 && (i == 0 || server.hasWork());
                  ++i) {
                 server.serveOnce(0);
                 mostHeld = std::max(mostHeld, server.heldBytes());
             }
             EXPECT_EQ(server.clientCount(), block == 0 ? 1u : 0u) << "after block " << block;
         }
         EXPECT_LE(mostHeld, Server::Limits{}.maxUnsent + line.size());
         ASSERT_FALSE(notes.empty());
         EXPECT_NE(notes.back().find("bytes of replies unread"), std::string::npos);
     },
     {}},
};

class Hostile : public ServerBench, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(Hostile, LeavesTheServerServingAndTheBoardUntouched)
{
    GetParam().act(server, notes);
    stepUntilNoClients();
    EXPECT_EQ(server.heldBytes(), 0u);
    EXPECT_EQ(bench.drainErrors(), GetParam().errors);
    expectServedWell();
}

INSTANTIATE_TEST_SUITE_P(Scpi, Hostile, ::testing::ValuesIn(kHostile),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ServerListen, RefusesABusyPortAndTakesIpv6Loopback)
{
    ScpiBench bench;
    Server first(bench.interpreter(), [](const std::string &) {});
    std::string error;
    ASSERT_TRUE(first.listen({"127.0.0.1", 0, false}, &error)) << error;
    Server second(bench.interpreter(), [](const std::string &) {});
    EXPECT_FALSE(second.listen(first.address(), &error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;
    if (second.listen({"::1", 0, true}, &error)) { // hosts without IPv6 skip this part
        EXPECT_EQ(second.address().text(), "[::1]:" + std::to_string(second.address().port));
    }
}

} // namespace
