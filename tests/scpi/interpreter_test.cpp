/*
 * Checks the SCPI interpreter from the outside through ScpiBench. Most checks are table-driven:
 * each case runs its lines in order on a fresh bench, keeps only the last reply and compares the
 * whole drained error queue. The ScpiBoard tests look at the BoardEvent record the bench keeps, to
 * see which writes, switch words or start-up sequence a line causes. The ScpiErrorQueue tests
 * check the queue's capacity, overflow entry, detail length and that client text stays out of it.
 * The Unanswered cases set a fault on the simulated port or board before their lines run.
 */
#include "scpitestsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tq::scpi;
using tq::scpi::testing::ScpiBench;
using tq::sim::BoardEvent;
using tq::sim::Chip;
using tq::testsupport::limitWrite;
using tq::testsupport::switchWord;

// Lines sent in turn; the reply to the last; the errors queued by them all, oldest first. The
// values come from the fixed surroundings: 25.25 °C reads code 513; the TQ3302's "Vin1".."Vin4"
// (0.5, 1.0, 1.5, 2.0 V) read 205, 410, 614, 819, that is 0.50048828 V, 1.00097656 V,
// 1.49902344 V, 1.99951172 V; the TQ3303's "Vin" (2.2 V) reads 901, 2.19970703 V; the
// reference reads 512.
struct LineCase {
    const char *name;
    // Run in order on one bench, so the settings made by earlier lines (device, format, sample
    // count) are still in force for later ones.
    std::vector<std::string> lines;
    std::string reply;
    // Compared with everything drained after the last line, so an error queued by any earlier line
    // must be listed too.
    std::vector<std::string> errors;
};

// Shared by *ESE and *SRE, whose masks are one byte wide.
const std::string kEnableRange = "-222,\"Data out of range;0 to 255\"";
// Same bounds that SAMP:COUN MIN and MAX select (1 and 100000).
const std::string kCountRange = "-222,\"Data out of range;1 to 100000\"";
// Queued by FETC? while no measurement has stored a set, either at start or after *RST.
const std::string kNoReadings = "-230,\"Data corrupt or stale;no readings taken yet\"";

// Each name becomes the test name, so names must be unique and made of letters, digits and
// underscores only. The limit cases follow code = degrees + 103, with halves rounded to even: 60
// gives 163, 49.5 gives 152.5 and then 152, code 200 gives 97, and #HA3 (163) gives 60. That is
// why 153 lies outside the -103 to 152 °C range. The status sums are traced the same way: 20 = 4 +
// 16 (queue, MAV), 48 = 32 + 16, 100 = 4 + 32 + 64, and *SRE 255 reads back as 191 = 255 - 64.
const LineCase kCases[] = {
    {"Identity", {"*IDN?"}, "tq330x,TQ330X-EVAL,sim,1.03", {}},
    {"LowerCaseAndLongForm", {"system:version?"}, "1999.0", {}},
    {"ShortFormMixedCase", {"SySt:VeRs?"}, "1999.0", {}},
    {"EmptyQueue", {"SYST:ERR?"}, "0,\"No error\"", {}},
    {"OptionalNodeWritten", {"SYSTEM:ERROR:NEXT?"}, "0,\"No error\"", {}},
    {"StartsOnFirstDevice", {"INST?"}, "TQ3301", {}},
    {"SelectsByName", {"INST:SEL TQ3302;INST?"}, "TQ3302", {}},
    {"DeviceNameAnyCase", {"instrument tq3303", ":INSTRUMENT:SELECT?"}, "TQ3303", {}},
    {"QuotedDeviceName", {"INST \"TQ3302\"", "INST?"}, "TQ3302", {}},
    {"Temperature", {"MEAS:TEMP?"}, "25.25", {}},
    {"InputOfTq3302", {"INST TQ3302", "MEAS:VOLT? VIN1"}, "0.5004883", {}},
    {"PathContinuesAfterSemicolon",
     {"INST TQ3302", "MEAS:TEMP?;VOLT? vin4"},
     "25.25;1.9995117",
     {}},
    {"SingleInputNeedsNoName", {"INST TQ3303", "MEAS:VOLT?"}, "2.199707", {}},
    {"CodeOfReference", {"MEAS:CODE? REFERENCE"}, "512", {}},
    {"CodeOfInput", {"INST TQ3302", "MEAS:CODE? vin3"}, "614", {}},
    {"AllOfTq3301", {"MEAS:ALL?"}, "25.25,512", {}},
    {"AllInRegisterListOrder",
     {"INST TQ3302", "MEAS:ALL?"},
     "25.25,0.5004883,512,1.0009766,1.4990234,1.9995117",
     {}},
    {"DefaultLimit", {"LIM?;:LIM:CODE?"}, "50;153", {}},
    {"LimitInDegrees", {"LIM 60", "LIM:CODE?;LIM?"}, "163;60", {}},
    {"LimitHalfToEven", {"LIM 49.5", "LIM:CODE?"}, "152", {}},
    {"LimitCode", {"LIMIT:CODE 200", "LIMIT:TEMPERATURE?"}, "97", {}},
    {"LimitCodeHex", {"LIM:CODE #HA3", "LIM?"}, "60", {}},
    {"SettleCount", {"CONF:SETT 250;SETT?"}, "250", {}},
    {"SettleCountClamped", {"CONF:SETT -5", "CONF:SETT?"}, "0", {}},
    {"OptionOnAtStart", {"CONF:OPT? ain12"}, "1", {}},
    {"OptionOff", {"CONF:OPT AIN12,OFF", "CONF:OPT? Ain12;OPT? ain34"}, "0;1", {}},
    {"OperationComplete", {"*OPC?"}, "1", {}},
    {"OpcSetsEventBit", {"*OPC;*ESR?"}, "1", {}},
    {"StatusByteClear", {"*STB?"}, "0", {}},
    {"SelfTest", {"*TST?"}, "0", {}},
    // The switch shifts back the word it held: the TQ3301's, sent last by the start-up.
    {"BoardAfterChoice", {"INST TQ3302", "SYST:BOAR?"}, "1,\"A07F\",\"A07F\"", {}},
    {"RepliesJoined", {"*OPC?;INST?;*OPC?"}, "1;TQ3301;1", {}},
    {"BlankCommandsSkipped", {";;*OPC?;; "}, "1", {}},
    {"CrLfLineWithTab", {"\t*OPC?"}, "1", {}},

    {"UndefinedHeader", {"FOO"}, "", {"-113,\"Undefined header\""}},
    {"QueryFormOnly", {"MEAS:TEMP"}, "", {"-113,\"Undefined header\""}},
    {"CommonWithoutQuery", {"*IDN"}, "", {"-113,\"Undefined header\""}},
    {"RestOfLineDropped", {"MEAS:TEMP?;BAR;*IDN?"}, "25.25", {"-113,\"Undefined header\""}},
    {"UnknownDevice",
     {"INST TQ3304", "INST?"},
     "TQ3301",
     {"-224,\"Illegal parameter value;TQ3301, TQ3302 or TQ3303\""}},
    {"LimitTooHigh", {"LIM 153", "LIM:CODE?"}, "153", {"-222,\"Data out of range;-103 to 152 C\""}},
    {"LimitCodeTooHigh", {"LIM:CODE 256"}, "", {"-222,\"Data out of range;0 to 255\""}},
    {"LimitCodeNegative", {"LIM:CODE -1"}, "", {"-222,\"Data out of range;0 to 255\""}},
    {"LimitNotANumber",
     {"LIM abc"},
     "",
     {"-104,\"Data type error;a temperature in degrees Celsius is needed\""}},
    {"LimitInfinity",
     {"LIM inf"},
     "",
     {"-104,\"Data type error;a temperature in degrees Celsius is needed\""}},
    {"MissingParameter", {"INST"}, "", {"-109,\"Missing parameter;<device>\""}},
    {"ParameterNotAllowed", {"*IDN? 5"}, "", {"-108,\"Parameter not allowed;none taken\""}},
    {"InputOnDeviceWithout",
     {"MEAS:VOLT? VIN1"},
     "",
     {"-224,\"Illegal parameter value;TQ3301 has no inputs\""}},
    {"InputNotOfDevice",
     {"INST TQ3303", "MEAS:VOLT? VIN1"},
     "",
     {"-224,\"Illegal parameter value;TQ3303 has vin\""}},
    {"NameNeededWithFourInputs",
     {"INST TQ3302", "MEAS:VOLT?"},
     "",
     {"-109,\"Missing parameter;TQ3302 inputs: vin1|vin2|vin3|vin4\""}},
    {"OpenQuote", {"INST \"TQ3302"}, "", {"-102,\"Syntax error;a quoted string is not closed\""}},
    {"EmptyParameter", {"CONF:OPT ain12,"}, "", {"-102,\"Syntax error;empty parameter\""}},
    {"EmptyKeyword", {"MEAS::TEMP?"}, "", {"-102,\"Syntax error;malformed header\""}},
    {"DoubleQuery", {"MEAS:TEMP??"}, "", {"-102,\"Syntax error;malformed header\""}},
    {"UnknownOption",
     {"CONF:OPT ain56,ON"},
     "",
     {"-224,\"Illegal parameter value;ain12|ain34|ref3301|ref3302\""}},
    {"OptionNotBoolean",
     {"CONF:OPT ain12,maybe"},
     "",
     {"-224,\"Illegal parameter value;ON or OFF\""}},
    {"NulByteIgnoresLine",
     {std::string("*IDN?\0;LIM 60", 13), "LIM?"},
     "50",
     {"-101,\"Invalid character;byte 0x00; line ignored\""}},
    {"HighByteIgnoresLine",
     {"LIM 60;\xff", "LIM?"},
     "50",
     {"-101,\"Invalid character;byte 0xFF; line ignored\""}},
    {"QuoteInHeader", {"\"x\""}, "", {"-102,\"Syntax error;malformed header\""}},
    {"ClearStatus", {"FOO", "*CLS", "SYST:ERR:COUN?;*ESR?"}, "0;0", {}},
    // *STB? after two replies of its line: the queue's bit and MAV (16).
    {"ErrorCountAndEventStatus",
     {"FOO", "LIM 999", "SYST:ERR:COUN?;*ESR?;*STB?"},
     "2;48;20",
     {"-113,\"Undefined header\"", "-222,\"Data out of range;-103 to 152 C\""}},

    // The status model: enables, summary bits, what *CLS and *RST leave.
    {"OptionsNone", {"*OPT?"}, "0", {}},
    {"EnablesStartAtZero", {"*ESE?;*SRE?"}, "0;0", {}},
    {"EnablesKeptAsSet", {"*ESE 36;*SRE 48", "*ESE?;*SRE?"}, "36;48", {}},
    {"ServiceEnableDropsItsSummaryBit", {"*SRE 255", "*SRE?"}, "191", {}},
    {"EnableHexRoundedHalfToEven", {"*ESE #H20;*SRE 4.5", "*ESE?;*SRE?"}, "32;4", {}},
    {"EventEnableTooHigh", {"*ESE 5", "*ESE 256", "*ESE?"}, "5", {kEnableRange}},
    {"ServiceEnableNegative", {"*SRE -1"}, "", {kEnableRange}},
    {"EnableNotANumber", {"*ESE on"}, "", {"-104,\"Data type error;a number is needed\""}},
    {"EnableMissing", {"*SRE"}, "", {"-109,\"Missing parameter;<0..255>\""}},
    {"EnabledEventSetsBothSummaries",
     {"*ESE 32;*SRE 32", "FOO", "*STB?"},
     "100",
     {"-113,\"Undefined header\""}},
    {"EventNotEnabledSetsNoSummary",
     {"*ESE 16;*SRE 32", "FOO", "*STB?"},
     "4",
     {"-113,\"Undefined header\""}},
    {"QueuedErrorRequestsService", {"*SRE 4", "FOO", "*STB?"}, "68", {"-113,\"Undefined header\""}},
    {"EventReadClearsTheSummaries",
     {"*ESE 32;*SRE 32", "FOO", "*ESR?", "*STB?"},
     "4",
     {"-113,\"Undefined header\""}},
    {"MessageAvailableAfterAReply", {"*IDN?;*STB?"}, "tq330x,TQ330X-EVAL,sim,1.03;16", {}},
    {"ClearKeepsEnables", {"*ESE 32", "FOO", "*CLS", "*ESE?;*ESR?;*STB?"}, "32;0;16", {}},
    {"ResetKeepsEnables", {"*ESE 32;*SRE 16", "*RST", "*ESE?;*SRE?"}, "32;16", {}},

    // Sample counts: each measurement query gives that many readings.
    {"SampleCountStartsAtOne", {"SAMP:COUN?"}, "1", {}},
    {"SampleCountMaximum", {"SAMP:COUN MAX", "SAMPLE:COUNT?"}, "100000", {}},
    {"SampleCountMinimum", {"SAMP:COUN 5;COUN MIN", "SAMP:COUN?"}, "1", {}},
    {"SamplesAsText", {"SAMP:COUN 3", "MEAS:TEMP?"}, "25.25,25.25,25.25", {}},
    {"SamplesOfAnInput",
     {"INST TQ3302;:SAMP:COUN 2", "MEAS:VOLT? VIN2"},
     "1.0009766,1.0009766",
     {}},
    {"SamplesOfCodes", {"SAMP:COUN 2", "MEAS:CODE? temp"}, "513,513", {}},
    {"SamplesOfAllAreSetsInTurn", {"SAMP:COUN 2", "MEAS:ALL?"}, "25.25,512,25.25,512", {}},
    {"SamplesBetweenOtherReplies",
     {"SAMP:COUN 2", "*OPC?;:MEAS:TEMP?;*OPC?"},
     "1;25.25,25.25;1",
     {}},
    {"SampleCountTooHigh", {"SAMP:COUN 100001", "SAMP:COUN?"}, "1", {kCountRange}},
    {"SampleCountZero", {"SAMP:COUN 0"}, "", {kCountRange}},
    {"SampleCountWord", {"SAMP:COUN lots"}, "", {"-104,\"Data type error;a number is needed\""}},
    {"AllTooManyValues",
     {"INST TQ3302;:SAMP:COUN 20000", "MEAS:ALL?"},
     "",
     {"-221,\"Settings conflict;SAMP:COUN times the quantities is over 100000\""}},

    // READ? repeats the quantity of the last MEASure or READ query; FETCh? its values.
    {"ReadIsTheTemperatureAtFirst", {"READ?"}, "25.25", {}},
    {"ReadRepeatsTheLastQuantity", {"INST TQ3302", "MEAS:VOLT? VIN4", "READ?"}, "1.9995117", {}},
    {"ReadQuantityForms",
     {"INST TQ3302", "READ:CODE? vin3;:READ:TEMP?;:READ:VOLT? vin1;:READ?;:READ:ALL?"},
     "614;25.25;0.5004883;0.5004883;25.25,0.5004883,512,1.0009766,1.4990234,1.9995117",
     {}},
    {"ResetReadsTheTemperatureAgain",
     {"INST TQ3302;:MEAS:VOLT? VIN4", "*RST", "READ?"},
     "25.25",
     {}},
    {"ReadOfAnInputTheDeviceLacks",
     {"INST TQ3302;:MEAS:VOLT? VIN1", "INST TQ3303", "READ?"},
     "",
     {"-224,\"Illegal parameter value;TQ3303 has vin\""}},
    {"FetchBeforeAnyReading", {"FETC?"}, "", {kNoReadings}},
    {"FetchGivesTheLastSetAgain", {"SAMP:COUN 2;:MEAS:ALL?", "FETCH?"}, "25.25,512,25.25,512", {}},
    {"FetchAfterAFailedQueryKeepsTheSetBefore",
     {"MEAS:TEMP?", "MEAS:CODE? nothing", "FETC?"},
     "25.25",
     {"-224,\"Illegal parameter value;TQ3301 has temperature|reference\""}},
    {"ResetForgetsTheReadings", {"MEAS:TEMP?", "*RST", "FETC?"}, "", {kNoReadings}},

    // Formats.
    {"FormatStartsAsText", {"FORM?;FORM:BORD?"}, "ASC;NORM", {}},
    {"FormatReal32", {"FORM REAL,32", "FORM?"}, "REAL,32", {}},
    {"FormatRealIs64", {"FORM:DATA real", "FORMAT:DATA?"}, "REAL,64", {}},
    {"FormatBackToText", {"FORM REAL", "FORM ascii", "FORM?"}, "ASC", {}},
    {"ByteOrderSwapped", {"FORM:BORD swap", "FORM:BORDER?"}, "SWAP", {}},
    {"ResetGoesBackToTextAndOneSample",
     {"FORM REAL,32;:FORM:BORD SWAP;:SAMP:COUN 7", "*RST", "FORM?;:FORM:BORD?;:SAMP:COUN?"},
     "ASC;NORM;1",
     {}},
    {"FormatUnknown",
     {"FORM BIN", "FORM?"},
     "ASC",
     {"-224,\"Illegal parameter value;ASCii or REAL\""}},
    {"FormatRealSixteen",
     {"FORM REAL,16", "FORM?"},
     "ASC",
     {"-224,\"Illegal parameter value;REAL,32 or REAL,64\""}},
    {"FormatTextWithLength",
     {"FORM ASC,3"},
     "",
     {"-108,\"Parameter not allowed;ASCii takes no length\""}},
    {"FormatThreeParameters",
     {"FORM REAL,32,1"},
     "",
     {"-108,\"Parameter not allowed;ASCii|REAL[,32|64]\""}},
    {"FormatMissing", {"FORM"}, "", {"-109,\"Missing parameter;ASCii|REAL[,32|64]\""}},
    {"ByteOrderUnknown",
     {"FORM:BORD BIG"},
     "",
     {"-224,\"Illegal parameter value;NORMal or SWAPped\""}},

    // Names in their short forms, in any letter case.
    {"ShortQuantityNames",
     {"MEAS:CODE? TEMP;CODE? ref;CODE? Temperature;CODE? REFERENCE"},
     "513;512;513;512",
     {}},
    {"InputNameIsItsOwnShortForm",
     {"INST tq3302", "MEAS:CODE? VIN2;VOLT? Vin2"},
     "410;1.0009766",
     {}},
    {"NotAShortForm",
     {"MEAS:CODE? TEMPE"},
     "",
     {"-224,\"Illegal parameter value;TQ3301 has temperature|reference\""}},
    {"OptionNameAnyCase", {"CONF:OPT REF3302,ON", "CONF:OPT? Ref3302"}, "1", {}},
};

// The parameter is a LineCase taken from kCases by value.
class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, ReplyAndErrors)
{
    // Bound by reference, since GetParam() refers to the stored parameter, which lives for the
    // whole test.
    const LineCase &c = GetParam();
    ScpiBench bench;
    std::string reply;
    for (const std::string &line : c.lines) {
        // Earlier replies are overwritten on purpose; only the last line's reply is checked.
        reply = bench.run(line);
    }
    EXPECT_EQ(reply, c.reply);
    // Draining also shows the order: oldest first, as listed in the case.
    EXPECT_EQ(bench.drainErrors(), c.errors);
}

// The lambda turns each case's name into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Scpi, Lines, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScpiBoard, LimitWritesOnceToTheChosenChip)
{
    ScpiBench bench;
    bench.run("INST TQ3302");
    // Choosing a device sends exactly one switch word and writes no limit.
    EXPECT_EQ(bench.record(), std::vector<BoardEvent>{switchWord(0xE060)});
    // Cleared so the next check sees only what LIM 60 causes.
    bench.clearRecord();
    bench.run("LIM 60");
    // The limit goes only to the chip now chosen, with 60 °C as code 163 (60 + 103).
    EXPECT_EQ(bench.record(), std::vector<BoardEvent>{limitWrite(Chip::TQ3302, 163)});
}

TEST(ScpiBoard, RefusedValuesWriteNothing)
{
    ScpiBench bench;
    // Every refusal shares one line. Whichever of them the line reaches, the loop below lets only
    // ChannelRead events through.
    bench.run("LIM 153;:LIM:CODE 256;:LIM abc;:LIM:CODE -1;:INST TQ3304;:CONF:OPT x,ON");
    for (const BoardEvent &event : bench.record()) {
        EXPECT_EQ(event.kind, BoardEvent::Kind::ChannelRead) << "a write nobody asked for";
    }
    // The code is still 153, the 50 °C default, so the refused LIM 153 changed nothing.
    EXPECT_EQ(bench.run("LIM:CODE?"), "153");
}

TEST(ScpiBoard, OptionChangeSendsTheSwitchWord)
{
    ScpiBench bench;
    bench.run("CONF:OPT ain34,OFF");
    // Turning an option off sends only the new switch word, with no limit write.
    EXPECT_EQ(bench.record(), std::vector<BoardEvent>{switchWord(0x207F)});
}

TEST(ScpiBoard, ResetIsTheStartUpWithEveryLimit)
{
    ScpiBench bench;
    // Each kind of state that *RST must undo is changed first: device, limit and option.
    bench.run("INST TQ3303;:LIM 60;:CONF:OPT ain12,OFF");
    bench.clearRecord();
    bench.run("*RST");
    // *RST must replay the start-up sequence exactly, event for event, not just the writes needed
    // to undo this line.
    EXPECT_EQ(bench.record(), tq::testsupport::startUpRecord());
    // Afterwards the state matches start-up: first device, default code 153, option back on.
    EXPECT_EQ(bench.run("INST?;:LIM:CODE?;:CONF:OPT? ain12"), "TQ3301;153;1");
}

TEST(ScpiBoard, ReadOnlyRefusesEveryWrite)
{
    // Built read-only. Every command below would write to the board or reset it.
    ScpiBench bench(true);
    // Six commands, each refused with -203. The line goes on after each refusal, so all six errors
    // are queued.
    bench.run("INST TQ3302;:LIM 60;:LIM:CODE 1;:CONF:SETT 5;:CONF:OPT ain12,OFF;*RST");
    // Empty, with no reads either; the test depends on no ChannelRead events being recorded here.
    EXPECT_TRUE(bench.record().empty());
    const std::vector<std::string> errors = bench.drainErrors();
    ASSERT_EQ(errors.size(), 6u);
    for (const std::string &error : errors) {
        // rfind with position 0 is a starts-with check, since only the prefix is fixed and the
        // detail changes from command to command.
        EXPECT_EQ(error.rfind("-203,\"Command protected;", 0), 0u) << error;
    }
    // Reads still work, and device and limit are the start-up values.
    EXPECT_EQ(bench.run("INST?;:MEAS:TEMP?;:LIM?"), "TQ3301;25.25;50");
}

TEST(ScpiErrorQueue, KeepsTwentyWithOverflowLast)
{
    ScpiBench bench;
    // One out-of-range error first, so the test can check that the oldest entry is kept.
    bench.run("LIM 1000");
    // Twenty-four more, 25 errors in all against room for 20.
    for (int i = 0; i < 24; ++i) {
        bench.run("FOO" + std::to_string(i));
    }
    // The count includes the overflow entry.
    EXPECT_EQ(bench.run("SYST:ERR:COUN?"), "20");
    const std::vector<std::string> errors = bench.drainErrors();
    ASSERT_EQ(errors.size(), 20u);
    EXPECT_EQ(errors.front(), "-222,\"Data out of range;-103 to 152 C\"");
    // The 19th entry is the last real error kept. Of the 24 undefined headers only 18 fit, and the
    // rest are dropped rather than pushing out older entries.
    EXPECT_EQ(errors[18], "-113,\"Undefined header\"");
    EXPECT_EQ(errors.back(), "-350,\"Queue overflow\"");
    // Read, the queue takes errors again.
    bench.run("BAR");
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{"-113,\"Undefined header\""});
}

TEST(ScpiErrorQueue, LongDetailIsCutShort)
{
    ErrorQueue queue;
    // Called directly on an ErrorQueue, without a bench.
    queue.push(kUndefinedHeader, std::string(500, 'A'));
    // Of the 500 characters only the first 64 are kept, followed by "...".
    EXPECT_EQ(queue.next(), "-113,\"Undefined header;" + std::string(64, 'A') + "...\"");
}

// The queue is the instrument's, shared by every client: an error keeps the server's own
// words only, so one client's bad text never reaches another client's answers.
TEST(ScpiErrorQueue, EntriesCarryNoClientText)
{
    // The placeholder word lands in a different place in each line: header, device, option name,
    // option value and input name. Each path that turns client input into an error is covered.
    ScpiBench bench;
    for (const char *line : {"SECRET:HEADER", "INST SECRET", "CONF:OPT SECRET,ON",
                             "CONF:OPT ain12,SECRET", "INST TQ3302;MEAS:VOLT? SECRET"}) {
        bench.run(line);
    }
    const std::vector<std::string> errors = bench.drainErrors();
    // One error per line, so no refusal goes unqueued.
    ASSERT_EQ(errors.size(), 5u);
    for (const std::string &error : errors) {
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
    }
}

// A measurement whose reading no chip produced: SCPI's not-a-number in place of the value, and
// an execution error that says why (-241 when no board answers, -240 when the chip does not
// drive its data line), once per query and reason.
struct UnansweredCase {
    const char *name;
    const char *fault; // "absent": the connector empty; otherwise the chip that is missing
    std::vector<std::string> lines; // the last line's reply is compared
    std::string reply;
    std::vector<std::string> errors;
};

// gtest prints a parameter with PrintTo in its messages; printing only the name keeps the byte
// strings out of failure output.
void PrintTo(const UnansweredCase &c, std::ostream *os)
{
    *os << c.name;
}

// Hardware missing: the connector is empty and nothing answers.
const std::string kNoBoard = "-241,\"Hardware missing;no board answers\"";
std::string silent(const std::string &device)
{
    // Built per device, since the detail names the chip that does not drive its line.
    return "-240,\"Hardware error;" + device + " does not drive its data line\"";
}

// The block replies follow the block length rule. "#212" is a two-digit length field holding 12,
// that is 3 readings × 4 bytes. "#18" is one digit holding 8, one 64-bit reading.
const UnansweredCase kUnanswered[] = {
    {"TemperatureNoBoard", "absent", {"MEAS:TEMP?"}, "9.91E37", {kNoBoard}},
    {"TemperatureSilentChip", "TQ3301", {"MEAS:TEMP?"}, "9.91E37", {silent("TQ3301")}},
    {"VoltageNoBoard", "absent", {"INST TQ3302", "MEAS:VOLT? VIN1"}, "9.91E37", {kNoBoard}},
    {"VoltageSilentChip", "TQ3303", {"INST TQ3303", "MEAS:VOLT?"}, "9.91E37", {silent("TQ3303")}},
    {"CodeNoBoard", "absent", {"MEAS:CODE? reference"}, "9.91E37", {kNoBoard}},
    {"CodeSilentChip", "TQ3302", {"INST TQ3302", "MEAS:CODE? vin3"}, "9.91E37", {silent("TQ3302")}},
    {"AllNoBoard",
     "absent",
     {"INST TQ3302", "MEAS:ALL?"},
     "9.91E37,9.91E37,9.91E37,9.91E37,9.91E37,9.91E37",
     {kNoBoard}},
    {"AllSilentChip", "TQ3301", {"MEAS:ALL?"}, "9.91E37,9.91E37", {silent("TQ3301")}},
    // Another chip's absence changes nothing for the one selected.
    {"OtherChipMissing", "TQ3302", {"MEAS:TEMP?"}, "25.25", {}},
    {"EachQueryTellsItsOwn",
     "absent",
     {"MEAS:TEMP?;CODE? temperature;:INST?"},
     "9.91E37;9.91E37;TQ3301",
     {kNoBoard, kNoBoard}},
    // An execution error: bit 16 of *ESR?; in *STB? the queue, the reply before it (MAV) and,
    // its event enabled, the event summary.
    // Every reading of a block: 9.91E37 in its format, the reason told once per query.
    {"SamplesNoBoard",
     "absent",
     {"SAMP:COUN 3", "MEAS:TEMP?"},
     "9.91E37,9.91E37,9.91E37",
     {kNoBoard}},
    {"Real32BlockNoBoard",
     "absent",
     {"FORM REAL,32;:SAMP:COUN 3", "MEAS:TEMP?"},
     "#212" + tq::scpi::testing::repeated(tq::scpi::testing::bytes("7e951bee"), 3),
     {kNoBoard}},
    {"Real64BlockSilentChip",
     "TQ3301",
     {"FORM REAL;:FORM:BORD SWAP", "MEAS:TEMP?"},
     "#18" + tq::scpi::testing::bytes("4361d4ce7da3d247"),
     {silent("TQ3301")}},
    // FETCh? reads nothing, so it tells nothing again.
    {"FetchOfUnansweredReadings",
     "absent",
     {"SAMP:COUN 2;:MEAS:TEMP?", "FETC?"},
     "9.91E37,9.91E37",
     {kNoBoard}},
    {"StatusOfAnExecutionError",
     "TQ3301",
     {"*ESE 16", "MEAS:TEMP?;*STB?;*ESR?;*ESR?"},
     "9.91E37;52;16;0",
     {silent("TQ3301")}},
};

// The parameter is an UnansweredCase taken from kUnanswered.
class Unanswered : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(Unanswered, NotANumberAndTheReasonQueued)
{
    const UnansweredCase &c = GetParam();
    ScpiBench bench;
    // Copied to std::string so the comparisons below compare text; comparing two const char*
    // pointers would compare addresses.
    const std::string fault = c.fault;
    if (fault == "absent") {
        // With the connector empty, board faults are left as they were.
        bench.port().setConnector(tq::sim::SimulatedPort::Connector::Empty);
    } else {
        tq::sim::BoardFaults faults;
        const Chip chips[] = {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303};
        const char *names[] = {"TQ3301", "TQ3302", "TQ3303"};
        for (std::size_t i = 0; i < 3; ++i) {
            // The enum value indexes missing. Only the named chip is marked missing; the other two
            // are set to false.
            faults.missing[static_cast<std::size_t>(chips[i])] = fault == names[i];
        }
        // The fault is set before any line runs, so the first measurement already meets it.
        bench.board().setFaults(faults);
    }
    std::string reply;
    for (const std::string &line : c.lines) {
        reply = bench.run(line);
    }
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(bench.drainErrors(), c.errors);
}

// Named after each case, as for Lines.
INSTANTIATE_TEST_SUITE_P(Scpi, Unanswered, ::testing::ValuesIn(kUnanswered),
                         [](const auto &info) { return std::string(info.param.name); });

// Once the board is back (the next check of it, a second on), measurements are values again.
TEST(ScpiBoard, AReturningBoardIsMeasuredAgain)
{
    ScpiBench bench;
    bench.port().setConnector(tq::sim::SimulatedPort::Connector::Empty);
    // The failure queues kNoBoard; this is the only error the test expects.
    EXPECT_EQ(bench.run("MEAS:TEMP?"), "9.91E37");
    bench.port().setConnector(tq::sim::SimulatedPort::Connector::Board);
    // Moves the bench's clock on a second so the next check of the board sees the connector again.
    bench.advance(1.0);
    // Both queries succeed, so no second error is queued.
    EXPECT_EQ(bench.run("MEAS:TEMP?;:MEAS:CODE? reference"), "25.25;512");
    EXPECT_EQ(bench.drainErrors(), std::vector<std::string>{kNoBoard});
}

} // namespace
