/*
 * Pins the exact order of register accesses, with the bytes written, for one call of each transfer
 * from the fixture's starting state. accesses turns the recorder's entries into a short list of
 * data writes, control writes and status reads. Each case compares that list whole with its
 * expected one, so any added, dropped or reordered write fails. Status reads carry no value, so
 * the check is on where they fall, not on what the board answered.
 */
#include "busfixture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tq::testsupport::PortAccess;

// One register access as the port saw it: a byte written to the data ('d') or control ('c')
// register, or a read of the status register ('s').
struct Access {
    char reg;
    int value;

    // Defaulted equality compares both fields, which lets gtest compare the vectors and print both
    // lists on a mismatch.
    bool operator==(const Access &) const = default;
};

void PrintTo(const Access &a, std::ostream *os)
{
    if (a.reg == 's') {
        *os << "s()";
        return;
    }
    // The stream's flags are saved and restored so the hex and uppercase settings do not carry
    // into later output.
    const std::ios_base::fmtflags flags = os->flags();
    *os << a.reg << "(0x" << std::hex << std::uppercase << a.value << ")";
    os->flags(flags);
}

Access d(int value)
{
    return {'d', value};
}

Access c(int value)
{
    return {'c', value};
}

// Every read is recorded as s() whatever the port returned, so expected and actual reads compare
// equal by value.
Access s()
{
    return {'s', 0};
}

struct OrderCase {
    const char *name;
    std::function<void(tq::bus::SerialTransfers &)> transfer;
    std::vector<Access> accesses;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteOrder : public tq::bus::testing::BusOnBoard,
                   public ::testing::WithParamInterface<OrderCase> {
protected:
    // The register accesses recorded so far, as data, control and status entries.
    std::vector<Access> accesses()
    {
        std::vector<Access> out;
        for (const PortAccess &access : recorder.accesses()) {
            // Reads of addresses other than the status register are left out of the list.
            if (access.kind == PortAccess::Kind::In && access.address == port.statusRegister()) {
                out.push_back(s());
            } else if (access.kind == PortAccess::Kind::Out) {
                // A write to any other register shows as '?', which no expected list contains, so
                // it fails the comparison.
                const char reg = access.address == port.dataRegister()      ? 'd'
                                 : access.address == port.controlRegister() ? 'c'
                                                                            : '?';
                out.push_back({reg, access.value});
            }
        }
        return out;
    }
};

// From data 0xF0 and control 0, each transfer writes exactly these bytes in this order, with
// the status reads where they fall. Data bits: 0 sensor data out, 1 write line, 2 pulse line,
// 3 sensor clock, 4 switch clock, 5 switch frame; control bit 0 the TQ3302's select, bit 1 the
// switch data line (inverted).
TEST_P(WriteOrder, TransferWritesExactlyTheseBytes)
{
    GetParam().transfer(comms);
    EXPECT_EQ(accesses(), GetParam().accesses);
}

// 153 is 1001 1001. After the four opening writes (write line up, clock up, write line down, clock
// down), each bit sets data bit 0, then raises and lowers the clock: F1 F9 F1 for a 1, F0 F8 F0
// for a 0. The last bit keeps its clock high, then the write line is raised twice and the pulse
// line once. In the switch exchange each status read comes before the next control write, and
// 0xA07F's bits appear inverted in control bit 1, 0x00 for a 1.
const OrderCase kOrderCases[] = {
    {"SensorWrite153",
     [](tq::bus::SerialTransfers &comms) { comms.writeSensor(153); },
     {d(0xF2), d(0xFA), d(0xF8), d(0xF0), d(0xF1), d(0xF9), d(0xF1), d(0xF0), d(0xF8), d(0xF0),
      d(0xF0), d(0xF8), d(0xF0), d(0xF1), d(0xF9), d(0xF1), d(0xF1), d(0xF9), d(0xF1), d(0xF0),
      d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF1), d(0xF9), d(0xFB), d(0xFB), d(0xFF)}},
    {"SensorWriteSelected153",
     [](tq::bus::SerialTransfers &comms) { comms.writeSensorSelected(153); },
     {d(0xF2), c(0x00), c(0x01), d(0xFA), d(0xF8), d(0xF0), d(0xF1), d(0xF9),
      d(0xF1), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF1),
      d(0xF9), d(0xF1), d(0xF1), d(0xF9), d(0xF1), d(0xF0), d(0xF8), d(0xF0),
      d(0xF0), d(0xF8), d(0xF0), d(0xF1), d(0xF9), c(0x00), d(0xF9), d(0xFD)}},
    {"SensorReadAddress7",
     [](tq::bus::SerialTransfers &comms) { comms.readSensor(7); },
     {d(0xF2), d(0xFA), d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8),
      d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8),
      d(0xF0), d(0xF1), d(0xF9), d(0xF1), d(0xF1), d(0xF9), d(0xF1), d(0xF1), d(0xF9),
      d(0xFB), d(0xFB), d(0xFF), d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),
      d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),
      d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),
      d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xFB), d(0xFF)}},
    {"SensorReadSelectedAddress3",
     [](tq::bus::SerialTransfers &comms) { comms.readSensorSelected(3); },
     {d(0xF2), c(0x00), c(0x01), d(0xFA), d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0),
      d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF0), d(0xF8),
      d(0xF0), d(0xF0), d(0xF8), d(0xF0), d(0xF1), d(0xF9), d(0xF1), d(0xF1), d(0xF9), c(0x00),
      d(0xF9), d(0xFD), c(0x01), d(0xFF), d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),
      d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7),
      d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF), s(),     d(0xF7), d(0xFF),
      s(),     d(0xF7), d(0xFF), s(),     c(0x00), d(0xFB), d(0xFF)}},
    {"SwitchExchangeA07F",
     [](tq::bus::SerialTransfers &comms) { comms.exchangeSwitchWord(0xA07F); },
     {d(0xF0), d(0xD0), d(0xD0), s(),     c(0x00), d(0xC0), d(0xD0), s(),     c(0x02), d(0xC0),
      d(0xD0), s(),     c(0x00), d(0xC0), d(0xD0), s(),     c(0x02), d(0xC0), d(0xD0), s(),
      c(0x02), d(0xC0), d(0xD0), s(),     c(0x02), d(0xC0), d(0xD0), s(),     c(0x02), d(0xC0),
      d(0xD0), s(),     c(0x02), d(0xC0), d(0xD0), s(),     c(0x02), d(0xC0), d(0xD0), s(),
      c(0x00), d(0xC0), d(0xD0), s(),     c(0x00), d(0xC0), d(0xD0), s(),     c(0x00), d(0xC0),
      d(0xD0), s(),     c(0x00), d(0xC0), d(0xD0), s(),     c(0x00), d(0xC0), d(0xD0), s(),
      c(0x00), d(0xC0), d(0xD0), s(),     c(0x00), d(0xC0), d(0xE0), d(0xF0)}},
};

INSTANTIATE_TEST_SUITE_P(Transfers, WriteOrder, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
