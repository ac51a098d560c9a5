#pragma once

#include "pcdriver.h"
#include "sim/environment.h"
#include "sim/evalboard.h"

#include <gtest/gtest.h>

namespace tq::sim::test {

// Surroundings fixed so that every channel has its own code:
// 25.25 °C -> 513, "Vin1" 0.5 V -> 205, "Vin2" 1.0 V -> 410, "Vin3" 1.5 V -> 614,
// "Vin4" 2.0 V -> 819, TQ3303 "Vin" 2.2 V -> 901.
inline EnvironmentSettings fixedSettings()
{
    EnvironmentSettings settings;
    settings.temperature = 25.25;
    settings.tq3302In = {0.5, 1.0, 1.5, 2.0};
    settings.tq3303In = 2.2;
    return settings;
}

// A fresh board in the given surroundings, with the port lines set as at start-up.
class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(const EnvironmentSettings &settings = fixedSettings())
        : board(Environment(settings)), pc(board)
    {
        pc.initialisePort();
    }

    EvalBoard board;
    PcDriver pc;
};

} // namespace tq::sim::test
