#include "sim/simulatedport.h"
#include "support/simrig.h"

#include <gtest/gtest.h>

namespace {

using tq::sim::SimulatedPort;

TEST(SimulatedPort, OffersPortOneAt0x378)
{
    tq::testsupport::SimRig rig;
    SimulatedPort &port = rig.port();
    EXPECT_EQ(port.GetParallelPortCount(), 1);
    EXPECT_NE(port.ClaimParallelPort(1, -1) & 0xFFFF, 0);
    EXPECT_EQ(port.ClaimParallelPort(2, -1) & 0xFFFF, 0);
    tq::port::ParallelPortInfo info;
    info.size = 12;
    EXPECT_NE(port.GetParallelPortInfo(1, &info) & 0xFFFF, 0);
    EXPECT_EQ(info.baseAddress, 0x378u);
    EXPECT_EQ(port.GetParallelPortInfo(2, &info) & 0xFFFF, 0);
    EXPECT_EQ(port.description(), "Simulated board");
}

TEST(SimulatedPort, OnlyItsThreeRegistersReachTheBoard)
{
    tq::testsupport::SimRig rig;
    SimulatedPort &port = rig.port();
    // A switch word framed on the data register: clock and frame up, frame down, sixteen bits,
    // frame up. Sent to addresses beside the port, the board must see nothing of it.
    auto sendWord = [&port](std::int32_t data, std::int32_t control) {
        port.OutByte(data, 0x30);
        port.OutByte(data, 0x10);
        for (int bit = 15; bit >= 0; --bit) {
            port.OutByte(data, 0x10);
            port.OutByte(control, 0x02); // word bit 0: register bit raised
            port.OutByte(data, 0x00);
        }
        port.OutByte(data, 0x20);
        port.OutByte(data, 0x30);
    };
    sendWord(0x377, 0x379);
    sendWord(0x37B, 0x37D);
    sendWord(0x378 + 0x10000, 0x37A - 0x10000); // other bits than the low 16 do not matter
    ASSERT_EQ(port.board().switchWords().size(), 1u);
    EXPECT_EQ(port.board().switchWords()[0], 0x0000);
    EXPECT_EQ(port.InByte(0x400), 0xFF);
}

// A switch word framed on the port's registers, as the program sends it; returns the 16 bits
// the switch data-in line gave back.
unsigned exchangeSwitchWord(SimulatedPort &port, unsigned word)
{
    constexpr std::int32_t data = 0x378;
    constexpr std::int32_t status = 0x379;
    constexpr std::int32_t control = 0x37A;
    unsigned readBack = 0;
    port.OutByte(data, 0x30);
    port.OutByte(data, 0x10);
    for (int bit = 15; bit >= 0; --bit) {
        port.OutByte(data, 0x10);
        readBack = (readBack << 1) | ((port.InByte(status) & 0x20) ? 1u : 0u);
        port.OutByte(control, ((word >> bit) & 1) ? 0x00 : 0x02); // the register bit inverted
        port.OutByte(data, 0x00);
    }
    port.OutByte(data, 0x20);
    port.OutByte(data, 0x30);
    return readBack;
}

TEST(SimulatedPort, AnEmptyConnectorReadsEveryInputLineHighAndDecodesNothing)
{
    tq::testsupport::SimRigOptions options;
    options.connector = SimulatedPort::Connector::Empty;
    tq::testsupport::SimRig rig(options);
    SimulatedPort &port = rig.port();
    EXPECT_EQ(port.description(), "Simulated board");
    EXPECT_NE(port.ClaimParallelPort(1, -1) & 0xFFFF, 0);
    EXPECT_EQ(exchangeSwitchWord(port, 0xA07F), 0xFFFFu);
    EXPECT_TRUE(port.board().record().empty());
    EXPECT_EQ(port.InByte(0x379), SimulatedPort::kStatusNothingConnected);
    // The port's own registers still read back what was written.
    port.OutByte(0x378, 0xA5);
    port.OutByte(0x37A, 0x05);
    EXPECT_EQ(port.InByte(0x378), 0xA5);
    EXPECT_EQ(port.InByte(0x37A), 0x05);
}

TEST(SimulatedPort, ABoardPluggedBackInTakesWordsAgain)
{
    tq::testsupport::SimRig rig;
    SimulatedPort &port = rig.port();
    EXPECT_EQ(exchangeSwitchWord(port, 0xBF60), 0x0000u); // the switch held nothing yet
    port.setConnector(SimulatedPort::Connector::Empty);
    EXPECT_EQ(exchangeSwitchWord(port, 0xE060), 0xFFFFu);
    EXPECT_EQ(port.board().switchWords(), std::vector<std::uint16_t>{0xBF60});
    port.setConnector(SimulatedPort::Connector::Board);
    EXPECT_EQ(port.description(), "Simulated board");
    // The switch still holds the word it took before it was unplugged.
    EXPECT_EQ(exchangeSwitchWord(port, 0xA07F), 0xBF60u);
    EXPECT_EQ(port.board().switchWords(), (std::vector<std::uint16_t>{0xBF60, 0xA07F}));
    EXPECT_TRUE(port.board().protocolErrors().empty());
}

} // namespace
