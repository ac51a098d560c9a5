#pragma once

#include "bus/linedriver.h"
#include "bus/serialtransfers.h"
#include "port/messagesink.h"
#include "port/osversion.h"
#include "port/portaccess.h"
#include "port/portlibrary.h"
#include "sim/simulatedport.h"
#include "support/recordingport.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tq::bus::testing {

// The bus on the simulated board: port found at 0x378, registers as startBoard leaves
// them (data 0xF0, status 0, control 0), no settle wait, the board's record empty. Every port
// access is also recorded.
class BusOnBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.openPort("");
        lines.setSettleCount(0);
        lines.shadow() = {0xF0, 0, 0};
        port.writeByte(port.dataRegister(), 0xF0);
        port.writeByte(port.statusRegister(), 0);
        port.writeByte(port.controlRegister(), 0);
        board().clearRecord();
        recorder.clear();
    }

    sim::EvalBoard &board() { return simulated.board(); }
    // Routes the board to the lines of routing (with all options on).
    void route(std::uint16_t routing)
    {
        comms.exchangeSwitchWord(routing | 0xA060);
        board().clearRecord();
        recorder.clear();
    }

    sim::SimulatedPort simulated;
    testsupport::RecordingPort recorder{simulated};
    port::FixedVersionSource os{"Linux test"};
    testsupport::RecordingMessageSink messages;
    port::PortAccess port{recorder, os, messages};
    LineDriver lines{port};
    SerialTransfers comms{lines};
};

} // namespace tq::bus::testing
