#pragma once

#include "bus/linedriver.h"
#include "bus/newspicomms.h"
#include "port/messagesink.h"
#include "support/recordingsink.h"
#include "port/osversion.h"
#include "port/portlibrary.h"
#include "support/recordingport.h"
#include "port/windowsversion.h"
#include "sim/simulatedport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tq::bus::testing {

// The bus on the simulated board: port found at 0x378, registers as Initialise_Board leaves
// them (data 0xF0, status 0, control 0), no settle wait, the board's record empty. Every port
// access is also recorded.
class BusOnBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.Initialise_Port("");
        lines.setSettleCount(0);
        lines.Port_Shadow() = {0xF0, 0, 0};
        port.Port_Out(port.Data_Port(), 0xF0);
        port.Port_Out(port.Status_Port(), 0);
        port.Port_Out(port.Control_Port(), 0);
        board().clearRecord();
        recorder.clear();
    }

    sim::EvalBoard &board() { return simulated.board(); }
    // Routes the board to the lines of routing (with all options on).
    void route(std::uint16_t routing)
    {
        comms.Switch_Exchange(routing | 0xA060);
        board().clearRecord();
        recorder.clear();
    }

    sim::SimulatedPort simulated;
    testsupport::RecordingPort recorder{simulated};
    port::FixedVersionSource os{"Linux test"};
    testsupport::RecordingMessageSink messages;
    port::WindowsVersion port{recorder, os, messages};
    LineDriver lines{port};
    New_SPI_Comms comms{lines};
};

} // namespace tq::bus::testing
