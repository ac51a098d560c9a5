// The command set: what each command does on the instrument. Device names, quantities and board
// options all come from the device description; the measurement commands are in
// measurecommands.cpp.

#include "commandsupport.h"

#include "device/boardanswer.h"
#include "device/conversions.h"
#include "device/devices.h"
#include "device/settle.h"

#include <array>
#include <cmath>
#include <vector>

namespace tq::scpi {

namespace {

using device::DeviceInfo;

// Commas would split *IDN?'s fields.
std::string field(std::string text)
{
    // Each comma becomes ';' so that the reply keeps exactly four comma-separated fields: a model
    // "A,B" is sent as "A;B".
    for (char &c : text) {
        c = c == ',' ? ';' : c;
    }
    return text;
}

void identify(CommandContext &c)
{
    const Identity &id = c.identity;
    // Only the three fields from identity go through field; kMaker is written as it stands.
    c.reply = std::string(kMaker) + "," + field(id.model) + "," + field(id.board) + "," +
              field(id.version);
}

void reset(CommandContext &c)
{
    // The program restarts with the start-up settings, whose writeLimits the Instrument's
    // constructor set, so the chips receive the default limits again.
    c.instrument.reset();
    // The interpreter's measurement settings are replaced by a default Measurements, so a reset
    // also undoes what the SAMPle and FORMat commands set.
    c.interpreter.measurements() = Measurements{};
}

void clearStatus(CommandContext &c)
{
    c.interpreter.status().clear();
}

void operationComplete(CommandContext &c)
{
    c.interpreter.status().operationComplete();
}

void one(CommandContext &c)
{
    c.reply = "1";
}

void zero(CommandContext &c)
{
    c.reply = "0";
}

// *WAI has nothing to wait for, since each command completes before the next one starts.
void nothing(CommandContext &) {}

void selfTest(CommandContext &c)
{
    // The board is checked first, so that the answer read below comes from this check and not from
    // an earlier one; 0 means the board answered.
    c.instrument.program().checkBoard();
    c.reply = c.instrument.program().boardAnswer().answers ? "0" : "1";
}

void eventStatus(CommandContext &c)
{
    // takeEventStatus both gives and clears the register, so a second *ESR? right after reads only
    // events that came in between.
    c.reply = std::to_string(c.interpreter.status().takeEventStatus());
}

void setEventEnable(CommandContext &c)
{
    // wholeNumber has already raised -104 or -222 when it gives nothing, and the mask is then left
    // as it was.
    if (const std::optional<int> mask = wholeNumber(c, 0, 255)) {
        c.interpreter.status().setEventEnable(*mask);
    }
}

void eventEnable(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.status().eventEnable());
}

void setServiceEnable(CommandContext &c)
{
    if (const std::optional<int> mask = wholeNumber(c, 0, 255)) {
        c.interpreter.status().setServiceEnable(*mask);
    }
}

void serviceEnable(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.status().serviceEnable());
}

void statusByte(CommandContext &c)
{
    // messageAvailable is passed in so that the status byte can report a reply waiting to be read.
    c.reply = std::to_string(c.interpreter.status().statusByte(c.messageAvailable));
}

void nextError(CommandContext &c)
{
    // next removes the entry it gives; with the queue empty it gives 0,"No error" and leaves the
    // queue as it is.
    c.reply = c.interpreter.errors().next();
}

void errorCount(CommandContext &c)
{
    c.reply = std::to_string(c.interpreter.errors().count());
}

void version(CommandContext &c)
{
    c.reply = "1999.0";
}

void board(CommandContext &c)
{
    const device::BoardAnswer &answer = c.instrument.program().boardAnswer();
    // The reply is the answer flag and then the expected and read-back switch words, each in
    // double quotes.
    c.reply = std::string(answer.answers ? "1" : "0") + ",\"" +
              device::switchWordText(answer.expected) + "\",\"" +
              device::switchWordText(answer.readBack) + "\"";
}

void selectDevice(CommandContext &c)
{
    // names is built in deviceTable order, so the index matchName finds selects the same device
    // from deviceTable.
    std::vector<std::string_view> names;
    for (const DeviceInfo &device : device::deviceTable()) {
        names.push_back(device.name);
    }
    const std::optional<std::size_t> found = matchName(names, word(c.params.front()));
    if (!found) {
        c.interpreter.raise(kIllegalParameterValue, std::string(device::deviceNamesText()));
        return;
    }
    // An Acquisition already running on another device sees the change at its next step, queues
    // -221 and gives 9.91E37 for the rest of its values.
    c.instrument.chooseDevice(device::deviceTable()[*found]);
}

void selectedName(CommandContext &c)
{
    c.reply = std::string(selectedDevice(c).name);
}

void setLimitTemperature(CommandContext &c)
{
    // lowest and highest serve only the range message; whether a temperature is accepted is
    // decided by limitCodeFromCelsius giving a code or nullopt.
    const int lowest = device::limitTemperature(device::kLowestLimitCode);
    const int highest = device::limitTemperature(device::kHighestLimitCode);
    const std::optional<double> celsius = parseNumber(c.params.front());
    if (!celsius) {
        c.interpreter.raise(kDataTypeError, "a temperature in degrees Celsius is needed");
        return;
    }
    const std::optional<device::LimitCode> code = device::limitCodeFromCelsius(*celsius);
    if (!code) {
        c.interpreter.raise(kDataOutOfRange,
                            std::to_string(lowest) + " to " + std::to_string(highest) + " C");
        return;
    }
    // Only a temperature that converts to a code reaches the instrument; each error return leaves
    // the stored limit as it was.
    c.instrument.setLimit(*code);
}

void limitTemperature(CommandContext &c)
{
    // The reply is the stored limit code converted back to degrees Celsius, so it can differ from
    // the degrees last sent when those did not map onto a code exactly.
    c.reply = std::to_string(device::limitTemperature(c.instrument.program().limitCode()));
}

void setLimitCode(CommandContext &c)
{
    // The range given to wholeNumber is the range of limit codes, so the cast below only ever
    // receives a code from kLowestLimitCode to kHighestLimitCode.
    if (const std::optional<int> code =
            wholeNumber(c, device::kLowestLimitCode, device::kHighestLimitCode)) {
        c.instrument.setLimit(static_cast<device::LimitCode>(*code));
    }
}

void limitCode(CommandContext &c)
{
    c.reply = std::to_string(c.instrument.program().limitCode());
}

void setSettle(CommandContext &c)
{
    // There is no range check here: any number goes through settleCountWithin before it is stored,
    // and only a parameter that is not a number raises -104.
    const std::optional<double> count = parseNumber(c.params.front());
    if (!count) {
        c.interpreter.raise(kDataTypeError, "a count is needed");
        return;
    }
    c.instrument.setSettleCount(device::settleCountWithin(*count));
}

void settle(CommandContext &c)
{
    // The settle count is kept as a double; the reply is rounded to a whole number, halves away
    // from zero, so 2.5 reads back as 3.
    c.reply = std::to_string(std::lround(c.instrument.program().settleCount()));
}

const device::SwitchOption *namedOption(CommandContext &c)
{
    // keys follows the order of switchOptions, so the index found selects that option, and the
    // error text lists the keys joined by '|' as keysOf does.
    std::vector<std::string_view> keys;
    for (const device::SwitchOption &known : device::switchOptions()) {
        keys.push_back(known.key);
    }
    const std::optional<std::size_t> found = matchName(keys, word(c.params.front()));
    if (!found) {
        std::string text;
        for (const std::string_view key : keys) {
            text += (text.empty() ? "" : "|") + std::string(key);
        }
        c.interpreter.raise(kIllegalParameterValue, text);
        return nullptr;
    }
    return &device::switchOptions()[*found];
}

void setOption(CommandContext &c)
{
    // The option name is checked before ON or OFF, so a command with both wrong raises only -224
    // for the name.
    const device::SwitchOption *option = namedOption(c);
    if (option == nullptr) {
        return;
    }
    const std::optional<bool> on = parseBoolean(c.params[1]);
    if (!on) {
        c.interpreter.raise(kIllegalParameterValue, "ON or OFF");
        return;
    }
    // The change is made on the current switch word: ON sets the option's bit and OFF clears it,
    // leaving the other bits alone. With options 0x0005 and bit 0x0004, OFF gives 0x0001 and ON
    // leaves 0x0005. The cast brings the result back to 16 bits, since ~ and | work on int.
    const std::uint16_t options = c.instrument.program().state().switchOptions;
    c.instrument.setBoardOptions(
        static_cast<std::uint16_t>(*on ? options | option->bit : options & ~option->bit));
}

void option(CommandContext &c)
{
    if (const device::SwitchOption *found = namedOption(c)) {
        // Any set bit of the option's mask gives "1"; namedOption has already raised -224 when
        // nothing is found, and then no reply is set.
        c.reply = (c.instrument.program().state().switchOptions & found->bit) != 0 ? "1" : "0";
    }
}

// Columns: header, query, writes, talks to the board, parameters (least, most), syntax, summary,
// work.
constexpr std::array kRows = {
    CommandRow{"*IDN", true, false, false, 0, 0, "", "maker, model, board, version", identify},
    CommandRow{"*RST", false, true, true, 0, 0, "",
               "the start-up again: every limit 153, TQ3301 selected; SAMP:COUN 1, FORM ASC",
               reset},
    CommandRow{"*CLS", false, false, false, 0, 0, "", "clears the error queue and *ESR",
               clearStatus},
    CommandRow{"*ESE", false, false, false, 1, 1, "<0..255>", "event status enable",
               setEventEnable},
    CommandRow{"*ESE", true, false, false, 0, 0, "", "the event status enable", eventEnable},
    CommandRow{"*ESR", true, false, false, 0, 0, "", "reads and clears the event status register",
               eventStatus},
    CommandRow{"*SRE", false, false, false, 1, 1, "<0..255>",
               "service request enable (bit 64 ignored)", setServiceEnable},
    CommandRow{"*SRE", true, false, false, 0, 0, "", "the service request enable", serviceEnable},
    CommandRow{"*STB", true, false, false, 0, 0, "",
               "status byte: 4 error queued, 16 reply waiting, 32 ESB, 64 MSS", statusByte},
    CommandRow{"*OPC", false, false, false, 0, 0, "", "sets operation complete in *ESR",
               operationComplete},
    CommandRow{"*OPC", true, false, false, 0, 0, "", "1 (every command completes before the next)",
               one},
    CommandRow{"*OPT", true, false, false, 0, 0, "", "0: no options installed", zero},
    CommandRow{"*WAI", false, false, false, 0, 0, "", "waits for nothing: commands run in turn",
               nothing},
    CommandRow{"*TST", true, false, true, 0, 0, "", "checks the board: 0 it answers, 1 it does not",
               selfTest},
    CommandRow{"SYSTem:ERRor[:NEXT]", true, false, false, 0, 0, "", "oldest error; 0,\"No error\"",
               nextError},
    CommandRow{"SYSTem:ERRor:COUNt", true, false, false, 0, 0, "", "errors waiting", errorCount},
    CommandRow{"SYSTem:VERSion", true, false, false, 0, 0, "", "1999.0", version},
    CommandRow{"SYSTem:BOARd", true, false, false, 0, 0, "",
               "1 or 0 (board answers), expected and read-back switch word", board},
    CommandRow{"INSTrument[:SELect]", false, true, true, 1, 1, "<device>",
               "selects and routes to the device", selectDevice},
    CommandRow{"INSTrument[:SELect]", true, false, false, 0, 0, "", "the selected device",
               selectedName},
    CommandRow{"MEASure:TEMPerature", true, false, false, 0, 0, "",
               "temperature, degrees Celsius (SAMP:COUN of them)", measureTemperature},
    CommandRow{"MEASure:VOLTage", true, false, false, 0, 1, "<input>", "input voltage, volts",
               measureVoltage},
    CommandRow{"MEASure:CODE", true, false, false, 1, 1, "<quantity>", "10-bit code of a quantity",
               measureCode},
    CommandRow{"MEASure:ALL", true, false, false, 0, 0, "",
               "every quantity in register-list order (reference as its code)", measureAll},
    CommandRow{"READ", true, false, false, 0, 0, "", "the last MEASure or READ quantity again",
               readConfigured},
    CommandRow{"READ:TEMPerature", true, false, false, 0, 0, "", "as MEASure:TEMPerature?",
               measureTemperature},
    CommandRow{"READ:VOLTage", true, false, false, 0, 1, "<input>", "as MEASure:VOLTage?",
               measureVoltage},
    CommandRow{"READ:CODE", true, false, false, 1, 1, "<quantity>", "as MEASure:CODE?",
               measureCode},
    CommandRow{"READ:ALL", true, false, false, 0, 0, "", "as MEASure:ALL?", measureAll},
    CommandRow{"FETCh", true, false, false, 0, 0, "", "the last values read, again", fetch},
    CommandRow{"SAMPle:COUNt", false, false, false, 1, 1, "<1..100000>|MIN|MAX|DEF",
               "readings each measurement query takes", setSampleCount},
    CommandRow{"SAMPle:COUNt", true, false, false, 0, 0, "", "the sample count", sampleCount},
    CommandRow{"FORMat[:DATA]", false, false, false, 1, 2, "ASCii|REAL[,32|64]",
               "text, or a block of IEEE floats", setDataFormat},
    CommandRow{"FORMat[:DATA]", true, false, false, 0, 0, "", "ASC, REAL,32 or REAL,64",
               dataFormat},
    CommandRow{"FORMat:BORDer", false, false, false, 1, 1, "NORMal|SWAPped",
               "block byte order: big- or little-endian", setByteOrder},
    CommandRow{"FORMat:BORDer", true, false, false, 0, 0, "", "NORM or SWAP", byteOrder},
    CommandRow{"LIMit[:TEMPerature]", false, true, true, 1, 1, "<degrees C>",
               "stores and writes the limit (code = T + 103)", setLimitTemperature},
    CommandRow{"LIMit[:TEMPerature]", true, false, false, 0, 0, "", "limit, degrees Celsius",
               limitTemperature},
    CommandRow{"LIMit:CODE", false, true, true, 1, 1, "<0..255>",
               "stores and writes the limit code", setLimitCode},
    CommandRow{"LIMit:CODE", true, false, false, 0, 0, "", "the stored limit code", limitCode},
    CommandRow{"CONFigure:SETTle", false, true, false, 1, 1, "<count>",
               "iterations after each line change", setSettle},
    CommandRow{"CONFigure:SETTle", true, false, false, 0, 0, "", "the settle count", settle},
    CommandRow{"CONFigure:OPTion", false, true, true, 2, 2, "<option>,ON|OFF",
               "switches a board option and sends the switch word", setOption},
    CommandRow{"CONFigure:OPTion", true, false, false, 1, 1, "<option>", "1 when the option is on",
               option},
};

} // namespace

// The rows live in static storage, so the span stays valid for the whole program. Each header that
// can be both set and queried has two rows, told apart by the query column.
std::span<const CommandRow> commandTable()
{
    return kRows;
}

} // namespace tq::scpi
