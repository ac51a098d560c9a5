#include "windowfixture.h"

#include "scpi/server.h"
#include "ui/scpihost.h"
#include "ui/tabstrip.h"
#include "ui/visualdisplay.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QComboBox>
#include <QLabel>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tq::ui::test {
namespace {

using sim::BoardEvent;
using sim::Chip;
using testsupport::limitWrite;
using testsupport::switchWord;

// The window serving SCPI on a free loopback port, and one client of it. The server is stepped
// by hand, as the window's timer would between its ticks.
class ScpiWindow : public WindowTest {
protected:
    void SetUp() override
    {
        StartOptions options;
        options.scpi =
            ScpiServing{{"127.0.0.1", 0, false}, {"TQ330X-EVAL", "sim", "1.03"}};
        start(options);
        std::string error;
        ASSERT_TRUE(form().startScpi(&error)) << error;
        host().serveByHand(); // the test steps the server itself
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(host().server().address().port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(m_client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    void TearDown() override
    {
        ::close(m_client);
        WindowTest::TearDown();
    }
    ScpiHost &host() { return *form().scpiHost(); }

    // Sends a line and steps the server until its reply line comes.
    std::string ask(const std::string &line)
    {
        const std::string bytes = line + "\n";
        EXPECT_EQ(::send(m_client, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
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
    EXPECT_EQ(form().lblDevice()->text(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().lblTemp()->text(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().cmbAddress()->currentText(), QStringLiteral("TQ3302"));
    EXPECT_EQ(form().cmbVisAddress()->currentText(), QStringLiteral("TQ3302"));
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
    EXPECT_EQ(form().lblTemp()->text(), QStringLiteral("TQ3303"));
    EXPECT_EQ(form().cmbAddress()->currentText(), QStringLiteral("TQ3303"));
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
    EXPECT_EQ(form().cmbVisAddress()->currentText(), QStringLiteral("TQ3301"));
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
    view().Select_Register(0);
    board().clearRecord();
    EXPECT_EQ(ask("LIM 60;*OPC?"), "1");
    EXPECT_EQ(limitWrites(), std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 163)});
    EXPECT_EQ(view().lblDecVal()->text(), QStringLiteral("163"));
    widgets::LinearGauge *gauge = form().visualDisplay().limitsGauge();
    gauge->setCurrentPointer(VisualDisplay::kLimitPointer);
    EXPECT_DOUBLE_EQ(gauge->pointerValue(), 60.0);
    EXPECT_EQ(ask("LIM?;:LIM:CODE?"), "60;163");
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
