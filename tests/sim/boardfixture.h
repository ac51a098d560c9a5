#pragma once

#include "pcdriver.h"
#include "sim/environment.h"
#include "sim/evalboard.h"
#include "support/simrig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tq::sim::test {

// A protocol error on the board's record whose text mentions `text`.
MATCHER_P(IsProtocolError, text, "a protocol error mentioning \"" + std::string(text) + "\"")
{
    return arg.kind == BoardEvent::Kind::ProtocolError &&
           arg.detail.find(text) != std::string::npos;
}

// A fresh board of the test rig in the given surroundings (the rig's fixed ones unless told),
// driven line by line by a PC whose port lines are set as at start-up. The expected codes of the
// fixed surroundings are in testsupport::kFixedCodes.
class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(const EnvironmentSettings &settings = testsupport::fixedSurroundings())
        : rig(settings), board(rig.board()), pc(board)
    {
        pc.initialisePort();
    }

    testsupport::SimRig rig;
    EvalBoard &board;
    PcDriver pc;
};

} // namespace tq::sim::test
