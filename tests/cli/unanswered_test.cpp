// The tool while readings go unanswered: the board pulled from its connector or a chip taken off
// it in the middle of a run, and put back. log, watch and stats go on through it; what no chip
// produced shows as no value, never counts as data, and the run ends with status 3 after saying
// how many readings had no answer. Runs in this process on the simulated board, on a clock that
// moves only when the tool waits.

#include "clitestsupport.h"

#include "log/logtestsupport.h"
#include "support/boardevents.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <ostream>
#include <string>
#include <vector>

namespace tq::cli::testing {
namespace {

using logtest::kHeader3302;
using sim::BoardEvent;
using sim::Chip;
using Connector = sim::SimulatedPort::Connector;

// The volts that read as code on an input (code x 2.5 / 1024 is exact in binary).
double inputVolts(int code)
{
    return code * 2.5 / 1024;
}

class UnansweredRun : public ::testing::Test, protected InProcessTool {
protected:
    // Fixed surroundings: 25.25 °C (code 513); the TQ3302's Vin1..Vin4 1.25, 0.5, 2.0 and 0 V
    // (codes 512, 205, 819, 0); the TQ3303's Vin 2.4 V (code 983); the reference reads 512.
    UnansweredRun()
    {
        sim::EnvironmentSettings settings;
        settings.temperature = 25.25;
        settings.tq3302In = {1.25, 0.5, 2.0, 0.0};
        settings.tq3303In = 2.4;
        board.board().environment().setSettings(settings);
    }

    // Runs the tool on a clock that carries out steps; the program's board checks follow the
    // same clock. The clock is the run's own and is gone when it ends.
    int runScheduled(std::vector<ScheduledClock::Step> steps, const std::vector<std::string> &args)
    {
        ScheduledClock clock(std::move(steps));
        toolClock = &clock;
        programClock = [&clock] { return clock.elapsedSeconds(); };
        const int status = runTool(args);
        toolClock = nullptr;
        programClock = {};
        return status;
    }

    // The board pulled from its connector at a moment, and plugged back in.
    ScheduledClock::Step pull(double seconds)
    {
        return {seconds, [this] { board.setConnector(Connector::Empty); }};
    }
    ScheduledClock::Step plug(double seconds)
    {
        return {seconds, [this] { board.setConnector(Connector::Board); }};
    }
    // The chip taken off the board at a moment (missing), or put back (none missing).
    ScheduledClock::Step chipMissing(double seconds, Chip chip, bool missing)
    {
        return {seconds, [this, chip, missing] {
                    sim::BoardFaults faults;
                    faults.missing[static_cast<std::size_t>(chip)] = missing;
                    board.board().setFaults(faults);
                }};
    }
    // The TQ3302's Vin1 made to read code from a moment on.
    ScheduledClock::Step vin1Code(double seconds, int code)
    {
        return {seconds, [this, code] {
                    sim::EnvironmentSettings settings = board.board().environment().settings();
                    settings.tq3302In[0] = inputVolts(code);
                    board.board().environment().setSettings(settings);
                }};
    }

    // The last line on the error stream: the count of readings without an answer.
    std::string lastErrorLine() const
    {
        const std::vector<std::string> printed = lines(err.str());
        return printed.empty() ? std::string() : printed.back();
    }
    // The chips whose channels the board saw read, in order.
    std::vector<Chip> chipsRead()
    {
        std::vector<Chip> chips;
        for (const BoardEvent &event : board.board().channelReads()) {
            chips.push_back(event.chip);
        }
        return chips;
    }

    TempDir dir;
};

// One way the readings of the TQ3302 go unanswered from 1.5 s to 3.5 s of a run.
struct AwayCase {
    const char *name;
    bool pullBoard; // the board pulled; otherwise the TQ3302 taken off it
    const char *reason;
};

void PrintTo(const AwayCase &c, std::ostream *os)
{
    *os << c.name;
}

class LogThroughAnAbsence : public UnansweredRun, public ::testing::WithParamInterface<AwayCase> {
protected:
    std::vector<ScheduledClock::Step> absence()
    {
        if (GetParam().pullBoard) {
            return {pull(1.5), plug(3.5)};
        }
        return {chipMissing(1.5, Chip::TQ3302, true), chipMissing(3.5, Chip::TQ3302, false)};
    }
};

// Lines at 0 to 5 s: those at 2 and 3 s hold their times and empty fields, the others the
// chip's values; the log goes on to its count and the run ends with 3.
TEST_P(LogThroughAnAbsence, EmptyFieldsWhereNoChipAnsweredAndTheLogGoesOn)
{
    const std::string path = dir.file("away.csv");
    board.board().clearRecord();
    const int status = runScheduled(
        absence(), {"--settle", "0", "log", "TQ3302", path, "--interval", "1", "--count", "6"});
    EXPECT_EQ(status, 3) << err.str();
    const std::string measured = ",, 25.25,1.250,0.500,2.000,0.000\r\n";
    EXPECT_EQ(readFile(path), kHeader3302 + "12:00:00" + measured + "12:00:01" + measured +
                                  "12:00:02,,,,,,\r\n" + "12:00:03,,,,,,\r\n" + "12:00:04" +
                                  measured + "12:00:05" + measured);
    EXPECT_EQ(out.str(), "6 lines of TQ3302 logged to " + path + "\n");
    EXPECT_EQ(lastErrorLine(),
              std::string("tq330x: 10 of 30 readings had no answer (") + GetParam().reason + ")");
    // The board saw the five reads of the four lines that hold values, and no others.
    EXPECT_EQ(chipsRead(), std::vector<Chip>(20, Chip::TQ3302));
}

INSTANTIATE_TEST_SUITE_P(Ways, LogThroughAnAbsence,
                         ::testing::Values(AwayCase{"BoardPulled", true, "no board answers"},
                                           AwayCase{"ChipTakenOff", false,
                                                    "TQ3302 does not drive its data line"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The quantities of a TQ3303 sample in JSON: their keys, and the code and value each shows.
struct ShownReading {
    const char *quantity;
    int address;
    bool hasUnit;
    int code;
    double value;
};
constexpr ShownReading kTq3303Readings[] = {{"temperature", 0, true, 513, 25.25},
                                            {"vin", 1, true, 983, 2.39990234375},
                                            {"reference", 7, false, 512, 0}};

TEST_F(UnansweredRun, WatchShowsSamplesWithoutAnAnswerAsNullWithTheReason)
{
    const int status =
        runScheduled({pull(0.5), plug(2.5)}, {"--settle", "0", "--json", "watch", "TQ3303",
                                              "--interval", "1", "--count", "4"});
    EXPECT_EQ(status, 3) << err.str();
    const std::vector<std::string> printed = lines(out.str());
    ASSERT_EQ(printed.size(), 4u) << out.str();
    const bool answered[] = {true, false, false, true};
    for (std::size_t s = 0; s < printed.size(); ++s) {
        SCOPED_TRACE("sample " + std::to_string(s + 1));
        const QJsonObject sample = jsonObject(printed[s]);
        EXPECT_EQ(sample["sample"].toInt(), static_cast<int>(s + 1));
        const QJsonArray readings = sample["readings"].toArray();
        ASSERT_EQ(readings.size(), 3);
        for (qsizetype r = 0; r < readings.size(); ++r) {
            const ShownReading &shown = kTq3303Readings[r];
            const QJsonObject reading = readings[r].toObject();
            EXPECT_EQ(reading["quantity"].toString().toStdString(), shown.quantity);
            EXPECT_EQ(reading["address"].toInt(), shown.address);
            EXPECT_EQ(reading.contains("value"), shown.hasUnit);
            EXPECT_EQ(reading.contains("unit"), shown.hasUnit);
            if (answered[s]) {
                EXPECT_EQ(reading["code"].toInt(-1), shown.code);
                EXPECT_EQ(reading["value"].toDouble(), shown.hasUnit ? shown.value : 0.0);
                EXPECT_FALSE(reading.contains("reason"));
            } else {
                EXPECT_TRUE(reading["code"].isNull());
                EXPECT_EQ(reading["value"].isNull(), shown.hasUnit);
                EXPECT_EQ(reading["reason"].toString().toStdString(), "no board answers");
            }
        }
    }
    EXPECT_EQ(lastErrorLine(), "tq330x: 6 of 12 readings had no answer (no board answers)");
}

TEST_F(UnansweredRun, WatchTableShowsADashWhereNoChipAnswered)
{
    const int status = runScheduled({pull(0.5), plug(1.5)}, {"--settle", "0", "watch", "TQ3301",
                                                             "--interval", "1", "--count", "3"});
    EXPECT_EQ(status, 3) << err.str();
    const std::vector<std::string> printed = lines(out.str());
    ASSERT_EQ(printed.size(), 4u) << out.str();
    // After the sample number and its time: the temperature and the reference's code.
    const std::vector<std::vector<std::string>> cells = {
        {"25.25", "°C", "512"}, {"-", "-"}, {"25.25", "°C", "512"}};
    for (std::size_t s = 0; s < cells.size(); ++s) {
        std::istringstream row(printed[s + 1]);
        std::string sample, time, cell;
        row >> sample >> time;
        std::vector<std::string> shown;
        while (row >> cell) {
            shown.push_back(cell);
        }
        EXPECT_EQ(sample, std::to_string(s + 1));
        EXPECT_EQ(shown, cells[s]) << printed[s + 1];
    }
    EXPECT_EQ(lastErrorLine(), "tq330x: 2 of 6 readings had no answer (no board answers)");
}

// Six samples of Vin1, one a second, reading codes 500 and 510, then two while the board is
// away, then 530 and 520. The figures are those of the four measured codes alone, worked out by
// hand: mean 515; deviations -15, -5, 15, 5, so the rms is sqrt(500 / 4) = 11.1803 codes;
// peak-to-peak 30; noise-free bits log2(1024 / 30) = 5.0931; effective bits log2(1024 /
// 11.1803) = 6.5171. One code is 2.5 / 1024 = 0.00244140625 V.
class StatsThroughAnAbsence : public UnansweredRun {
protected:
    std::vector<ScheduledClock::Step> steps()
    {
        return {vin1Code(0.5, 510), pull(1.5), plug(3.5), vin1Code(3.5, 530), vin1Code(4.5, 520)};
    }
    void SetUp() override
    {
        sim::EnvironmentSettings settings = board.board().environment().settings();
        settings.tq3302In[0] = inputVolts(500);
        board.board().environment().setSettings(settings);
    }
};

TEST_F(StatsThroughAnAbsence, FiguresOfTheMeasuredReadingsAlone)
{
    const int status = runScheduled(steps(), {"--settle", "0", "--json", "stats", "TQ3302", "vin1",
                                              "--count", "6", "--interval", "1", "--histogram"});
    EXPECT_EQ(status, 3) << err.str();
    const std::vector<std::string> printed = lines(out.str());
    ASSERT_EQ(printed.size(), 1u) << out.str();
    const QJsonObject stats = jsonObject(printed[0]);
    const double code = 2.5 / 1024;
    EXPECT_EQ(stats["count"].toInt(), 4);
    EXPECT_EQ(stats["unanswered"].toInt(), 2);
    EXPECT_EQ(stats["reason"].toString().toStdString(), "no board answers");
    EXPECT_NEAR(stats["mean_codes"].toDouble(), 515.0, 0.005);
    EXPECT_NEAR(stats["std_dev_codes"].toDouble(), 11.1803, 0.005);
    EXPECT_EQ(stats["peak_to_peak_codes"].toDouble(), 30);
    EXPECT_EQ(stats["min_codes"].toDouble(), 500);
    EXPECT_EQ(stats["max_codes"].toDouble(), 530);
    EXPECT_NEAR(stats["noise_free_bits"].toDouble(), 5.0931, 0.005);
    EXPECT_NEAR(stats["effective_bits"].toDouble(), 6.5171, 0.005);
    EXPECT_NEAR(stats["mean"].toDouble(), 515 * code, 0.00005);
    EXPECT_NEAR(stats["std_dev"].toDouble(), 11.1803 * code, 0.000005);
    EXPECT_NEAR(stats["min"].toDouble(), 500 * code, 0.00005);
    EXPECT_NEAR(stats["max"].toDouble(), 530 * code, 0.00005);
    // The histogram runs from 500 to 530 and holds the four measured codes once each.
    const QJsonArray histogram = stats["histogram"].toArray();
    ASSERT_EQ(histogram.size(), 31);
    int total = 0;
    for (const QJsonValue bar : histogram) {
        const int c = bar.toObject()["code"].toInt();
        const int n = bar.toObject()["count"].toInt();
        total += n;
        EXPECT_EQ(n, (c == 500 || c == 510 || c == 520 || c == 530) ? 1 : 0) << "code " << c;
    }
    EXPECT_EQ(total, 4);
    EXPECT_EQ(lastErrorLine(), "tq330x: 2 of 6 readings had no answer (no board answers)");
}

TEST_F(StatsThroughAnAbsence, TheTableSaysHowManyHadNoAnswer)
{
    const int status = runScheduled(
        steps(), {"--settle", "0", "stats", "TQ3302", "vin1", "--count", "6", "--interval", "1"});
    EXPECT_EQ(status, 3) << err.str();
    EXPECT_EQ(out.str(),
              "TQ3302  vin1  address 3\n"
              "  No answer: 2 of 6 readings (no board answers), left out of every figure\n"
              "                                    V      codes\n"
              "  Samples                                      4\n"
              "  Mean                         1.2573     515.00\n"
              "  Std. deviation (rms)        0.02730      11.18\n"
              "  Peak-to-peak                 0.0732         30\n"
              "  Minimum                      1.2207        500\n"
              "  Maximum                      1.2939        530\n"
              "  Noise-free bits                           5.09\n"
              "  Effective bits                            6.52\n");
}

// No reading measured at all: the tool says so and prints no figure made of nothing.
TEST_F(UnansweredRun, StatsWithoutAnyMeasuredReadingPrintsNoFigures)
{
    board.setConnector(Connector::Empty);
    EXPECT_EQ(runTool({"--settle", "0", "stats", "TQ3302", "vin1", "temperature", "--count", "3"}),
              3);
    EXPECT_EQ(out.str(), "TQ3302  vin1  address 3\n"
                         "  No answer: 3 of 3 readings (no board answers), left out of every "
                         "figure\n"
                         "  no measured samples, so no figures\n"
                         "TQ3302  temperature  address 0\n"
                         "  No answer: 3 of 3 readings (no board answers), left out of every "
                         "figure\n"
                         "  no measured samples, so no figures\n");
    EXPECT_EQ(lastErrorLine(), "tq330x: 6 of 6 readings had no answer (no board answers)");

    EXPECT_EQ(runTool({"--settle", "0", "--json", "stats", "TQ3302", "vin1", "--count", "3"}), 3);
    const QJsonObject stats = jsonObject(lines(out.str()).at(0));
    EXPECT_EQ(stats["count"].toInt(-1), 0);
    EXPECT_EQ(stats["unanswered"].toInt(), 3);
    EXPECT_EQ(stats["reason"].toString().toStdString(), "no board answers");
    EXPECT_FALSE(stats.contains("mean"));
    EXPECT_FALSE(stats.contains("mean_codes"));
}

// Other failures keep their status over 3: output that cannot be written is still 1.
TEST_F(UnansweredRun, AFailureKeepsItsOwnStatusOverUnansweredReadings)
{
    board.setConnector(Connector::Empty);
    out.setstate(std::ios::badbit);
    EXPECT_EQ(runTool({"--settle", "0", "read", "TQ3301", "temperature"}), 1);
    EXPECT_NE(err.str().find("tq330x: writing the standard output failed\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(lastErrorLine(), "tq330x: 1 of 1 reading had no answer (no board answers)");
}

} // namespace
} // namespace tq::cli::testing
