/*
 * Tests how board option text is parsed and how the board it names is opened. parseBoardOption
 * turns text such as "sim:temp=25" or "ppdev:/dev/parport3" into a BoardOption holding a kind, a
 * device path, sim readings, sim faults and a board-absent flag, or refuses it with a reason.
 * openBoard turns a BoardOption into an OpenedBoard: a port that describes itself and, for the
 * simulated board, a bench holding its faults. The auto tests point the device, proc and sys roots
 * at a temporary tree to control whether parport0 exists. The last test starts a Program on the
 * opened port to check what start-up reports.
 */
#include "support/files.h"
#include "support/printing.h"

#include "board/boardoption.h"
#include "device/program.h"
#include "port/osversion.h"
#include "support/recordingsink.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace {

using tq::board::BoardOption;
using tq::board::parseBoardOption;

// The error string is shared across the parses below; each ASSERT prints it only when its own
// parse fails.
TEST(BoardOption, AutoAndBareKinds)
{
    std::string error;
    auto option = parseBoardOption("auto", &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->kind, BoardOption::Kind::Auto);

    option = parseBoardOption("sim", &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->kind, BoardOption::Kind::Simulated);
    // Bare "sim" fixes no reading, so temperature and every input stay empty optionals.
    EXPECT_FALSE(option->simSettings.temperature);
    EXPECT_FALSE(option->simSettings.tq3303In);
    for (const auto &input : option->simSettings.tq3302In) {
        EXPECT_FALSE(input);
    }

    option = parseBoardOption("ppdev", &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->kind, BoardOption::Kind::Ppdev);
    // Bare "ppdev" falls back to the first parallel port; "ppdev:path" names another.
    EXPECT_EQ(option->devicePath, "/dev/parport0");

    option = parseBoardOption("ppdev:/dev/parport12", &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->devicePath, "/dev/parport12");
}

TEST(BoardOption, SimSettingsFixTheirValues)
{
    std::string error;
    // The keys fill the fields as follows: temp sets temperature, vin1 to vin4 set tq3302In[0] to
    // [3], and vin sets tq3303In. Negative numbers, integers and exponent forms such as "2.4e0"
    // are all read.
    const auto option =
        parseBoardOption("sim:temp=25.25,vin1=0.5,vin2=1,vin3=-0.25,vin4=2.4e0,vin=1.25", &error);
    ASSERT_TRUE(option) << error;
    const auto &s = option->simSettings;
    EXPECT_EQ(s.temperature, 25.25);
    EXPECT_EQ(s.tq3302In[0], 0.5);
    EXPECT_EQ(s.tq3302In[1], 1.0);
    EXPECT_EQ(s.tq3302In[2], -0.25);
    EXPECT_EQ(s.tq3302In[3], 2.4);
    EXPECT_EQ(s.tq3303In, 1.25);
}

TEST(BoardOption, SimSettingsLeaveOthersDrifting)
{
    std::string error;
    // A leading plus sign is accepted. Only vin3 is set, so tq3302In[2] gets 1.5 while index 0 and
    // the temperature stay empty.
    const auto option = parseBoardOption("sim:vin3=+1.5", &error);
    ASSERT_TRUE(option) << error;
    EXPECT_FALSE(option->simSettings.temperature);
    EXPECT_FALSE(option->simSettings.tq3302In[0]);
    EXPECT_EQ(option->simSettings.tq3302In[2], 1.5);
}

// A sim option text, the simBoardAbsent value it must give, and the port description expected
// after opening it.
struct PresenceCase {
    const char *text;
    bool absent;
    const char *description; // of the board that the option opens
};

void PrintTo(const PresenceCase &c, std::ostream *os)
{
    *os << tq::testsupport::quoted(c.text);
}

class SimBoardPresence : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(SimBoardPresence, BoardKeySaysWhetherTheConnectorHasTheBoard)
{
    std::string error;
    const auto option = parseBoardOption(GetParam().text, &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->simBoardAbsent, GetParam().absent);
    // board=absent changes only the flag: the opened port still describes itself as the simulated
    // board.
    EXPECT_EQ(tq::board::openBoard(*option).port->description(), GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimBoardPresence,
    ::testing::Values(PresenceCase{"sim", false, "Simulated board"},
                      PresenceCase{"sim:board=present", false, "Simulated board"},
                      PresenceCase{"sim:board=absent", true, "Simulated board"},
                      PresenceCase{"sim:temp=30,board=absent,vin=1", true, "Simulated board"}));

// A sim option text with the missing chips, noise level and readback state the parse must give.
struct FaultCase {
    const char *text;
    std::array<bool, 3> missing; // TQ3301, TQ3302, TQ3303
    double noiseMillivolts;
    bool readbackStuck;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << tq::testsupport::quoted(c.text);
}

class SimFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimFaults, FaultKeysPutTheirFaultsOnTheBoard)
{
    const FaultCase &c = GetParam();
    std::string error;
    const auto option = parseBoardOption(c.text, &error);
    ASSERT_TRUE(option) << error;
    EXPECT_EQ(option->simFaults.missing, c.missing);
    EXPECT_EQ(option->simFaults.noiseMillivolts, c.noiseMillivolts);
    EXPECT_EQ(option->simFaults.readbackStuck, c.readbackStuck);
    // Fault keys never mark the board itself absent.
    EXPECT_FALSE(option->simBoardAbsent);
    // The board that opens has them in force.
    const tq::board::OpenedBoard opened = tq::board::openBoard(*option);
    ASSERT_TRUE(opened.bench);
    EXPECT_EQ(opened.bench->chipMissing(tq::sim::Chip::TQ3302), c.missing[1]);
    EXPECT_EQ(opened.bench->noise(), c.noiseMillivolts);
    EXPECT_EQ(opened.bench->readbackStuck(), c.readbackStuck);
}

// The cases show several points. missing= for different chips adds up in any order, even with
// other keys between. noise accepts 0 through 2500 and a leading plus. readback=free gives the
// same result as no readback key.
INSTANTIATE_TEST_SUITE_P(
    Table, SimFaults,
    ::testing::Values(
        FaultCase{"sim", {}, 0.0, false},
        FaultCase{"sim:missing=TQ3302", {false, true, false}, 0.0, false},
        FaultCase{"sim:missing=TQ3301,missing=TQ3303", {true, false, true}, 0.0, false},
        FaultCase{"sim:missing=TQ3303,temp=20,missing=TQ3302,missing=TQ3301",
                  {true, true, true},
                  0.0,
                  false},
        FaultCase{"sim:noise=20", {}, 20.0, false}, FaultCase{"sim:noise=0", {}, 0.0, false},
        FaultCase{"sim:noise=+0.5", {}, 0.5, false}, FaultCase{"sim:noise=2500", {}, 2500.0, false},
        FaultCase{"sim:readback=stuck", {}, 0.0, true},
        FaultCase{"sim:readback=free", {}, 0.0, false},
        FaultCase{
            "sim:vin1=1,missing=TQ3302,noise=5,readback=stuck", {false, true, false}, 5.0, true}));

// A text that parseBoardOption must refuse, and a fragment its reason must contain.
struct BadCase {
    const char *text;
    const char *errorPart; // the message must contain this
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << tq::testsupport::quoted(c.text);
}

class BadBoardOption : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBoardOption, IsRefusedWithAClearReason)
{
    std::string error;
    EXPECT_FALSE(parseBoardOption(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos)
        << "text \"" << GetParam().text << "\" gave: " << error;
    // A refusal must not depend on a place to put the reason.
    EXPECT_FALSE(parseBoardOption(GetParam().text, nullptr)); // no place for the reason: fine
}

// The cases show several rules. Board, chip and setting names match case-sensitively. Empty or
// trailing settings are refused. Every key, including missing= naming the same chip twice, may
// appear only once. Non-finite numbers and noise above 2500 are refused. A ppdev path must be
// /dev/parport followed by a number and nothing more.
INSTANTIATE_TEST_SUITE_P(
    Table, BadBoardOption,
    ::testing::Values(
        BadCase{"", "unknown board \"\""}, BadCase{"simulator", "unknown board"},
        BadCase{"SIM", "unknown board \"SIM\""},
        BadCase{"usb:/dev/usb/lp0", "unknown board \"usb\""},
        BadCase{"auto:x", "takes no settings"}, BadCase{"sim:", "empty setting"},
        BadCase{"sim:temp=1,", "empty setting"}, BadCase{"sim:temp", "has no value"},
        BadCase{"sim:pressure=1", "unknown sim setting \"pressure\""},
        BadCase{"sim:vin5=1", "unknown sim setting \"vin5\""},
        BadCase{"sim:temp=warm", "needs a number, not \"warm\""},
        BadCase{"sim:temp=", "needs a number"}, BadCase{"sim:temp=25C", "needs a number"},
        BadCase{"sim:temp=nan", "needs a number"}, BadCase{"sim:vin=inf", "needs a number"},
        BadCase{"sim:temp=1,temp=2", "given twice"},
        BadCase{"sim:board=gone", "present or absent, not \"gone\""},
        BadCase{"sim:board=", "present or absent"},
        BadCase{"sim:board=absent,board=present", "given twice"},
        BadCase{"sim:faults=none",
                "the settings are temp, vin1, vin2, vin3, vin4, vin, board, missing, noise "
                "and readback"},
        BadCase{"sim:missing=TQ3399", "is the chip TQ3301, TQ3302 or TQ3303, not \"TQ3399\""},
        BadCase{"sim:missing=tq3302", "not \"tq3302\""},
        BadCase{"sim:missing=", "is the chip TQ3301"},
        BadCase{"sim:missing=TQ3302,missing=TQ3302", "\"missing=TQ3302\" is given twice"},
        BadCase{"sim:missing=TQ3301,vin=1,missing=TQ3301", "given twice"},
        BadCase{"sim:noise=-1", "from 0 to 2500, not \"-1\""},
        BadCase{"sim:noise=2500.5", "from 0 to 2500, not \"2500.5\""},
        BadCase{"sim:noise=loud", "rms in millivolts"}, BadCase{"sim:noise=", "from 0 to 2500"},
        BadCase{"sim:noise=nan", "from 0 to 2500"}, BadCase{"sim:noise=inf", "from 0 to 2500"},
        BadCase{"sim:noise=1,noise=2", "\"noise\" is given twice"},
        BadCase{"sim:readback=sometimes", "is free or stuck, not \"sometimes\""},
        BadCase{"sim:readback=", "free or stuck"},
        BadCase{"sim:readback=stuck,readback=free", "given twice"},
        BadCase{"ppdev:", "must be /dev/parport"}, BadCase{"ppdev:/dev/sda", "not \"/dev/sda\""},
        BadCase{"ppdev:/dev/parport", "must be /dev/parport"},
        BadCase{"ppdev:/dev/parport0/../sda", "must be /dev/parport"},
        BadCase{"ppdev:/tmp/parport0", "must be /dev/parport"},
        BadCase{"ppdev:parport0", "must be /dev/parport"}));

TEST(OpenBoard, SimIsTheSimulatedBoard)
{
    // Sets the kind by hand to test openBoard without parsing.
    BoardOption option;
    option.kind = BoardOption::Kind::Simulated;
    EXPECT_EQ(tq::board::openBoard(option).port->description(), "Simulated board");
}

TEST(OpenBoard, PpdevIsThePortNamed)
{
    BoardOption option;
    option.kind = BoardOption::Kind::Ppdev;
    option.devicePath = "/dev/parport3";
    // A ppdev port describes itself by the path it was given, without opening that path.
    EXPECT_EQ(tq::board::openBoard(option).port->description(), "/dev/parport3");
}

TEST(OpenBoard, AutoTakesThePortWhenParport0Exists)
{
    // The roots redirect where openBoard looks for /dev, so the test controls which parport nodes
    // exist. A default BoardOption gives the auto behaviour checked here.
    tq::testsupport::TempDir tree;
    tq::port::PpdevRoots roots;
    roots.dev = tree.mkdir("dev");
    BoardOption option;
    EXPECT_EQ(tq::board::openBoard(option, roots).port->description(), "Simulated board");
    // parport1 alone is not enough: auto still picks the simulated board until parport0 appears.
    tree.write("dev/parport1", "");
    EXPECT_EQ(tq::board::openBoard(option, roots).port->description(), "Simulated board");
    tree.write("dev/parport0", "");
    EXPECT_EQ(tq::board::openBoard(option, roots).port->description(), "/dev/parport0");
}

// "auto" with a /dev/parport0 that cannot be claimed (here a plain file, which refuses the
// driver's claim): the port is still the one taken, not the simulated board in its place, and
// the program's start-up says that the claim failed and that no board answers there.
TEST(OpenBoard, AutoKeepsAParport0ThatCannotBeClaimedAndSaysSo)
{
    tq::testsupport::TempDir tree;
    tq::port::PpdevRoots roots;
    roots.dev = tree.mkdir("dev");
    roots.proc = tree.mkdir("proc");
    roots.sys = tree.mkdir("sys");
    tree.write("dev/parport0", "");
    // Gives the port the proc entry the driver would list, under the redirected proc root.
    tree.write("proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
    tq::board::OpenedBoard opened = tq::board::openBoard(BoardOption(), roots);
    ASSERT_TRUE(opened.port);
    EXPECT_EQ(opened.port->description(), "/dev/parport0");
    EXPECT_FALSE(opened.bench) << "no simulated board behind it";

    tq::port::FixedVersionSource os("Linux 6.1.0-test");
    tq::testsupport::RecordingMessageSink messages;
    // The program starts on the unclaimable port with a fixed OS version, and a sink records what
    // start-up reports.
    tq::device::Program program(*opened.port, os, messages);
    program.startUp({});
    ASSERT_FALSE(messages.messages().empty());
    // The failed claim must be the first message that start-up records.
    EXPECT_EQ(messages.messages()[0].text, "claim parallel port failed");
    EXPECT_FALSE(program.boardAnswer().answers);
    // The board notice must name the port where nothing answered.
    EXPECT_NE(program.boardNotice().find("No board answers at /dev/parport0"), std::string::npos)
        << program.boardNotice();
}

} // namespace
