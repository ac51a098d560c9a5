#include "windowfixture.h"

#include "scpi/server.h"
#include "ui/scpihost.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tq::ui::test {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::limitWrite;
using testsupport::switchWord;

// A client socket connected to the window's server on loopback; closed with the test.
int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    return fd;
}

void sendLine(int fd, const std::string &line)
{
    const std::string bytes = line + "\n";
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
}

// The window serving SCPI on a free loopback port.
class ServingWindow : public WindowTest {
protected:
    void SetUp() override
    {
        StartOptions options;
        options.scpi = ScpiServing{{"127.0.0.1", 0, false}, {"TQ330X-EVAL", "sim", "1.03"}};
        start(options);
        std::string error;
        ASSERT_TRUE(form().startScpi(&error)) << error;
    }
    ScpiHost &host() { return *form().scpiHost(); }
};

// The window serving SCPI, and one client of it. The server is stepped by hand, so each test
// decides when its lines run.
class ScpiWindow : public ServingWindow {
protected:
    void SetUp() override
    {
        ServingWindow::SetUp();
        host().serveByHand();
        m_client = connectTo(host().server().address().port);
    }
    void TearDown() override
    {
        ::close(m_client);
        WindowTest::TearDown();
    }

    // Sends a line and steps the server until its reply line comes.
    std::string ask(const std::string &line)
    {
        sendLine(m_client, line);
        std::string reply;
        for (int i = 0; i < 1000 && reply.find('\n') == std::string::npos; ++i) {
            host().server().serveOnce(10);
            char buffer[4096];
            const ssize_t got = ::recv(m_client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                reply.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return reply.substr(0, reply.find('\n'));
    }
    std::vector<BoardEvent> limitWrites()
    {
        std::vector<BoardEvent> writes;
        for (const BoardEvent &event : board().record()) {
            if (event.kind == BoardEvent::Kind::LimitWrite) {
                writes.push_back(event);
            }
        }
        return writes;
    }

private:
    int m_client = -1;
};

// A port another program listens on: the Main tab says so in words that fit its label, the
// address on one line and the system's reason on the next, nothing cut off.
class BusyPortWindow : public WindowTest {
protected:
    void SetUp() override {}
    void TearDown() override
    {
        if (m_holder >= 0)
            ::close(m_holder);
        WindowTest::TearDown();
    }
    // Listens on a free loopback port, as another program would; its number.
    std::uint16_t holdAPort()
    {
        m_holder = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_holder, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_holder, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_holder, reinterpret_cast<sockaddr *>(&address), &length);
        return ntohs(address.sin_port);
    }

private:
    int m_holder = -1;
};

TEST_F(BusyPortWindow, MainTabSaysWhyThereIsNoServerInWordsThatFit)
{
    const std::uint16_t port = holdAPort();
    StartOptions options;
    options.scpi = ScpiServing{{"127.0.0.1", port, false}, {"TQ330X-EVAL", "sim", "1.03"}};
    start(options);
    std::string error;
    EXPECT_FALSE(form().startScpi(&error));

    const QLabel *label = form().scpiLabel();
    EXPECT_TRUE(label->isVisibleTo(&form()));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    EXPECT_EQ(label->text(), QStringLiteral("No SCPI server on %1:\n%2")
                                 .arg(address, QString::fromLocal8Bit(std::strerror(EADDRINUSE))));
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width())
            << line.toStdString();
    EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), label->contentsRect().height());
    EXPECT_EQ(label->toolTip(), "") << "nothing cut off, nothing to complete in a tooltip";
}

TEST_F(ScpiWindow, MainTabSaysItServesAndToHowMany)
{
    EXPECT_EQ(ask("*IDN?"), "tq330x,TQ330X-EVAL,sim,1.03");
    EXPECT_TRUE(form().scpiLabel()->isVisibleTo(&form()));
    EXPECT_EQ(form().scpiLabel()->text(), QStringLiteral("Serving SCPI on 127.0.0.1:%1: 1 client")
                                              .arg(host().server().address().port));
}

TEST_F(ScpiWindow, RemoteDeviceChoiceShowsOnEveryTab)
{
    board().clearRecord();
    EXPECT_EQ(ask("INST TQ3302;*OPC?"), "1");
    EXPECT_EQ(form().deviceLabel()->text(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().visualDeviceLabel()->text(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().deviceBox()->currentText(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().visualDeviceBox()->currentText(), QStringLiteral("TQ3302"));
    EXPECT_FALSE(view().entry(2)->isHidden());
    EXPECT_EQ(view().entry(2)->text(), QStringLiteral("Vin1"));
    EXPECT_FALSE(view().entry(6)->isHidden());
    // Routed as a choice in the window routes, and no limit sent.
    ASSERT_FALSE(board().record().empty());
    EXPECT_EQ(board().record().front(), switchWord(0xE060));
    EXPECT_TRUE(limitWrites().empty());
    EXPECT_EQ(ask("INST?"), "TQ3302");
}

TEST_F(ScpiWindow, RemoteChoiceOnTheVisualTabSetsItUpAgain)
{
    form().tabs()->setCurrentIndex(2);
    EXPECT_EQ(ask("INST TQ3303;*OPC?"), "1");
    EXPECT_EQ(form().visualDeviceLabel()->text(), QStringLiteral("TQ3303"));
    EXPECT_EQ(form().deviceBox()->currentText(), QStringLiteral("TQ3303"));
    EXPECT_TRUE(form().visualDisplay().visualTimer().isActive());
}

TEST_F(ScpiWindow, ARemoteResetStartsTheVisualDisplayAgainOnTheFirstDevice)
{
    openTab(2);
    EXPECT_EQ(ask("INST TQ3302;*OPC?"), "1");
    EXPECT_EQ(ask("INST TQ3303;*OPC?"), "1");
    runTimers(0.5);
    EXPECT_EQ(ask("*RST;*OPC?"), "1");

    VisualDisplay &visual = form().visualDisplay();
    EXPECT_EQ(form().visualDeviceBox()->currentText(), QStringLiteral("TQ3301"));
    EXPECT_TRUE(visual.temperatureChart()->isVisible()) << "the TQ3301's own chart";
    EXPECT_FALSE(visual.inputsChart()->isVisible());
    EXPECT_EQ(visual.temperatureChart()->caption(0), QStringLiteral("TQ3301 Temperature"));
    const std::int64_t before = visual.temperatureChart()->pointCount(0);
    runTimers(0.5);
    EXPECT_GE(visual.temperatureChart()->pointCount(0), before + 9) << "and it plots at once";
    EXPECT_EQ(visual.inputsChart()->pointCount(0), 0) << "nothing of the TQ3303 is kept";
}

TEST_F(ScpiWindow, RemoteLimitShowsOnTheRegisterViewAndTheGauge)
{
    EXPECT_EQ(ask("INST TQ3302;*OPC?"), "1");
    view().selectRegister(0);
    board().clearRecord();
    EXPECT_EQ(ask("LIM 60;*OPC?"), "1");
    EXPECT_EQ(limitWrites(), std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 163)});
    EXPECT_EQ(view().decimalValueLabel()->text(), QStringLiteral("163"));
    widgets::LinearGauge *gauge = form().visualDisplay().limitsGauge();
    gauge->setCurrentPointer(VisualDisplay::kLimitPointer);
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 60.0);
    EXPECT_EQ(ask("LIM?;:LIM:CODE?"), "60;163");
}

// The server as it runs for a user: woken by its sockets on the window's event loop, with no
// timer stepping it. The tests turn the loop without waiting: a socket a client wrote to is ready
// at once on loopback.
class ScpiWindowLoop : public ServingWindow {
protected:
    void SetUp() override
    {
        ServingWindow::SetUp();
        m_clients[0] = connectTo(host().server().address().port);
        m_clients[1] = connectTo(host().server().address().port);
    }
    void TearDown() override
    {
        for (const int fd : m_clients) {
            ::close(fd);
        }
        WindowTest::TearDown();
    }
    int client(int index) { return m_clients[index]; }

    // Turns the event loop until a whole reply line has come on fd; the turns it took, or -1.
    int turnsUntilLine(int fd, std::string *line)
    {
        std::string received;
        for (int turn = 1; turn <= 10000; ++turn) {
            QCoreApplication::processEvents();
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received.append(buffer, static_cast<std::size_t>(got));
            }
            if (const std::size_t end = received.find('\n'); end != std::string::npos) {
                *line = received.substr(0, end);
                return turn;
            }
        }
        return -1;
    }

private:
    int m_clients[2] = {-1, -1};
};

TEST_F(ScpiWindowLoop, AnswersFromTheEventLoop)
{
    std::string line;
    sendLine(client(0), "*IDN?");
    ASSERT_GT(turnsUntilLine(client(0), &line), 0);
    EXPECT_EQ(line, "tq330x,TQ330X-EVAL,sim,1.03");
    // A command without reply, then a query: both lines come, the query answers.
    sendLine(client(1), "INST TQ3302");
    sendLine(client(1), "INST?");
    ASSERT_GT(turnsUntilLine(client(1), &line), 0);
    EXPECT_EQ(line, "TQ3302");
    EXPECT_EQ(form().deviceLabel()->text(), QStringLiteral("TQ3302"));
}

// A client reading a block of 100,000 readings holds up neither the window nor another client:
// each wake serves one reading of the block, then the loop turns.
TEST_F(ScpiWindowLoop, ALongBlockLeavesTheWindowAndOtherClientsServed)
{
    sendLine(client(0), "SAMP:COUN 100000;:MEAS:TEMP?");
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(host().server().hasWork()) << "the block is being read";
    bool turnedDuringTheBlock = false;
    QMetaObject::invokeMethod(
        &form(), [&] { turnedDuringTheBlock = host().server().hasWork(); }, Qt::QueuedConnection);
    sendLine(client(1), "*IDN?");
    std::string line;
    const int turns = turnsUntilLine(client(1), &line);
    EXPECT_GT(turns, 0);
    EXPECT_LE(turns, 10) << "answered within a few turns of the loop";
    EXPECT_EQ(line, "tq330x,TQ330X-EVAL,sim,1.03");
    EXPECT_TRUE(turnedDuringTheBlock) << "the window's own events ran while the block was read";
    EXPECT_TRUE(host().server().hasWork()) << "the block is still being read";
}

TEST_F(ScpiWindow, ShutDownClosesTheServerFirst)
{
    EXPECT_EQ(ask("*OPC?"), "1");
    form().close();
    EXPECT_EQ(host().server().clientCount(), 0u);
    EXPECT_EQ(host().server().listeningSocket(), -1);
}

} // namespace
} // namespace tq::ui::test
