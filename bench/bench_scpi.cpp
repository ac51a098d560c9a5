// The SCPI server over loopback on the simulated board at settle 0: one query's round trip, a
// command then a query from a client that leaves Nagle's algorithm on (as pyvisa-py does), a
// block of 1,000 samples, and queries per second with one and with four clients. The server
// runs in a thread of its own, stepping as the tool does; clients send a query and wait for its
// reply before the next.

#include "device/program.h"
#include "port/osversion.h"
#include "scpi/instrument.h"
#include "scpi/interpreter.h"
#include "scpi/server.h"
#include "sim/simulatedport.h"
#include "support/recordingsink.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tq;

// The server on the simulated board, served by a thread until destroyed.
class ServedBoard {
public:
    ServedBoard()
    {
        m_program.startUp({.settleCount = 0});
        std::string error;
        m_server.listen({"127.0.0.1", 0, false}, &error);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                m_server.serveOnce(20);
            }
        });
    }
    ~ServedBoard()
    {
        m_stop = true;
        m_thread.join();
    }
    std::uint16_t port() const { return m_server.address().port; }

private:
    sim::SimulatedPort m_board;
    port::FixedVersionSource m_os{"Linux bench"};
    testsupport::RecordingMessageSink m_messages;
    device::Program m_program{m_board, m_os, m_messages};
    scpi::Instrument m_instrument{m_program, {.settleCount = 0}};
    scpi::Interpreter m_interpreter{m_instrument, {"TQ330X-EVAL", "sim", "bench"}, false};
    scpi::Server m_server{m_interpreter, [](const std::string &) {}};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A blocking client: one query, its whole reply line. With nagle, small writes wait for the
// acknowledgement of the last as the kernel does by default.
class Client {
public:
    explicit Client(std::uint16_t port, bool nagle = false)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = nagle ? 0 : 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ~Client() { ::close(m_fd); }
    void write(const std::string &line) { ::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL); }
    // Sends line and takes exactly size bytes of reply (a block may hold any byte).
    std::string take(const std::string &line, std::size_t size)
    {
        write(line);
        std::string reply(size, '\0');
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(m_fd, reply.data() + got, size - got, 0);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        return reply;
    }
    std::string query(const std::string &line)
    {
        write(line);
        std::string reply;
        char buffer[256];
        while (reply.empty() || reply.back() != '\n') {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        return reply;
    }

private:
    int m_fd = -1;
};

// One MEAS:TEMP? (a channel read of the board) from send to whole reply.
void BM_TemperatureQueryRoundTrip(benchmark::State &state)
{
    ServedBoard served;
    Client client(served.port());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.query("MEAS:TEMP?\n"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemperatureQueryRoundTrip)->UseRealTime();

// A command without reply, then a query, from a client with Nagle's algorithm on: the query
// goes out once the command is acknowledged, which the server does at once.
void BM_CommandThenQuery(benchmark::State &state)
{
    ServedBoard served;
    Client client(served.port(), true);
    for (auto _ : state) {
        client.write("INST TQ3302\n");
        benchmark::DoNotOptimize(client.query("MEAS:TEMP?\n"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommandThenQuery)->UseRealTime();

// MEAS:TEMP? with SAMP:COUN 1000 and FORM REAL,32: the block "#44000", 4,000 bytes, LF.
void BM_SampleBlock(benchmark::State &state)
{
    ServedBoard served;
    Client client(served.port());
    client.query("SAMP:COUN 1000;:FORM REAL,32;*OPC?\n");
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.take("MEAS:TEMP?\n", 6 + 4000 + 1));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SampleBlock)->UseRealTime();

// Queries per second with state.range(0) clients, each asking MEAS:TEMP? in turn.
void BM_QueriesPerSecond(benchmark::State &state)
{
    ServedBoard served;
    const int clients = static_cast<int>(state.range(0));
    constexpr int kEach = 200;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&served] {
                Client client(served.port());
                for (int i = 0; i < kEach; ++i) {
                    benchmark::DoNotOptimize(client.query("MEAS:TEMP?\n"));
                }
            });
        }
        for (std::thread &thread : threads) {
            thread.join();
        }
    }
    state.SetItemsProcessed(state.iterations() * clients * kEach);
}
BENCHMARK(BM_QueriesPerSecond)->Arg(1)->Arg(4)->UseRealTime();

} // namespace
