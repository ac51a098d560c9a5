#pragma once

#include "environment.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tq::sim {

enum class Chip { TQ3301, TQ3302, TQ3303 };

// Every chip, in the order the board names them.
inline constexpr Chip kBoardChips[] = {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303};

// The chip's name as the program shows it ("TQ3301" ...).
const char *chipName(Chip chip);
// "0x" and the value in upper-case hexadecimal, at least `digits` digits (the record's texts).
std::string hex(unsigned value, int digits);

// One thing the board decoded from the lines.
struct BoardEvent {
    enum class Kind { SwitchWord, LimitWrite, ChannelRead, ProtocolError };
    Kind kind = Kind::SwitchWord;
    std::uint16_t switchWord = 0; // SwitchWord: the word latched
    Chip chip = Chip::TQ3301;     // LimitWrite, ChannelRead: the chip that took it
    int value = 0;                // LimitWrite: the limit code; ChannelRead: the channel address
    int code = 0;                 // ChannelRead: the 10-bit code shifted out
    std::string detail;           // ProtocolError: what was wrong

    bool operator==(const BoardEvent &) const = default;
};

// Faults that the board can be given, each switchable while it runs.
struct BoardFaults {
    // Per chip (indexed by Chip): the chip is not on the board. It decodes nothing, records
    // nothing and never drives the data-in line, so its reads give 1023; put back, it starts as
    // after power-up (no limit received).
    std::array<bool, 3> missing{};
    // Noise on the analog inputs: a normally distributed error of this rms, in millivolts, added
    // to the input voltage at every conversion (not to the temperature or the reference).
    double noiseMillivolts = 0.0;
    // The switch's read-back line is stuck low: every bit read back from the switch is 0, while
    // the switch itself still latches words and routes the chips.
    bool readbackStuck = false;

    bool operator==(const BoardFaults &) const = default;
};

// The evaluation board at the connector: the analog switch and the three chips, decoded from
// the levels of the port's lines. It sees only byte writes and reads of the three registers.
//
// Connector levels follow the standard PC port: data bits and status bits 4 and 5 as they are in
// the registers, control bits 0 and 1 inverted. Lines: data bit 0 sensor data out, 1 sensor write
// line, 2 sensor pulse line, 3 sensor clock, 4 switch clock, 5 switch frame; control bit 0 the
// TQ3302's select (register 1 = connector low = selected), control bit 1 the switch data line
// (connector level = inverse of the register bit); status bit 4 sensor data in, status bit 5
// switch data in. When one register write changes several lines, every edge is judged against
// the other lines as they were before the write; clock edges act first, pulse and frame edges
// follow.
//
// Switch: a 16-bit shift register that takes the switch data line on each falling switch clock
// while the frame is low, most significant bit first, and latches the word when the frame rises
// after exactly 16 bits (other counts are discarded as a protocol error; a frame with no clock at
// all is ignored). While framed it shows the previously latched word on switch data in, bit
// 15 - n after n falling clocks. The lines must move in this order, or the word is discarded as a
// protocol error: the frame falls while the clock is high; inside the frame the data line changes
// only while the clock is high (the falling clock takes it); the frame rises while the clock is
// low, right after the last falling clock. A falling clock while the frame is high and stays high
// is a protocol error too (one per run of such clocks); a write that lowers clock and frame
// together parks the lines and is no clock. A chip is routed when all its routing bits are set in
// the latched word; two or more routed at once is a protocol error, and then all of them hear the
// lines and the data-in line reads low when any of them drives it low (open-drain wiring).
// Routing changes reset the chips that gain or lose the lines.
//
// Chips: a chip is framed while the write line is low (the TQ3302 also needs its select). A word
// clocks in on rising sensor clock edges while framed; the rising edge of the pulse line closes
// it, and it must have 8 bits. A closed word counts at once as a limit write; when read clocks
// follow (rising clock edges with the write line and the pulse line high, and for the TQ3302 its
// select) the word becomes a channel address instead: the chip converts at the first read clock
// and shows bit 9 - n of the code after read clock n (n = 0..9) on sensor data in; the next pulse
// closes the read, which must have had exactly 10 clocks. The TQ3302 drives data in only while
// selected. Nothing driving data in reads 1, so a chip that is not routed reads 1023.
// Protocol errors of the chips, after which the word or read is discarded: a frame opened while
// the clock was low; the data line changing while framed with the clock high (the rising clock
// takes it); a pulse edge while the TQ3301's or TQ3303's write line is low or while the TQ3302 is
// selected; a clock rise while a read's closing pulse is low; wrong bit or clock counts; a read
// clock before the pulse closed the word; a word left without its pulse when the next one starts;
// a read interrupted by a new word. Read clocks with no word before them are an error as well.
// After a discarded word or read the chip ignores the lines until the next word, so the read
// clocks that follow a discarded address find data in released (1023).
//
// Channels: 0 temperature, 7 internal reference, TQ3302 3 "Vin1", 4 "Vin2", 1 "Vin3", 2 "Vin4",
// TQ3303 1 "Vin". Any other address reads 0 and is recorded as a protocol error after the read.
// Options in the latched word: 0x2000 powers "Vin1", "Vin2" and "Vin", 0x8000 "Vin3" and "Vin4"
// (an input switched off reads 0 V). 0x0020 and 0x0040 connect the TQ3301's and the TQ3302's
// converter to the board's 2.5 V reference: the reference channel then reads kReferenceCode (its
// 1.25 V internal reference against 2.5 V); without it the converter runs on that internal
// reference and the reference channel reads full scale, kReferenceCodeWithoutExternal. The other
// channels read the same either way. The TQ3303 is always on the board's reference.
class EvalBoard {
public:
    // The internal reference channel's fixed code: half scale.
    static constexpr int kReferenceCode = 512;
    // The reference channel's code with the chip's external reference option off.
    static constexpr int kReferenceCodeWithoutExternal = 1023;
    // Status register bits that no board line drives: bits 0-2 and nERROR (3) and nACK (6) high,
    // BUSY low at the connector so bit 7 (inverted) reads 1, as on an idle printer port.
    static constexpr std::uint8_t kStatusFixedBits = 0xCF;
    // Status register bits carrying the sensor and switch data-in lines.
    static constexpr std::uint8_t kStatusSensorDataIn = 0x10;
    static constexpr std::uint8_t kStatusSwitchDataIn = 0x20;
    // Switch word bits: routing of each chip and the four options.
    static constexpr std::uint16_t kRouteTQ3301 = 0x001F;
    static constexpr std::uint16_t kRouteTQ3302 = 0x4000;
    static constexpr std::uint16_t kRouteTQ3303 = 0x1F00;
    static constexpr std::uint16_t kOptionRefTQ3301 = 0x0020;
    static constexpr std::uint16_t kOptionRefTQ3302 = 0x0040;
    static constexpr std::uint16_t kOptionAin12 = 0x2000;
    static constexpr std::uint16_t kOptionAin34 = 0x8000;
    // Events the record keeps by default before it drops its oldest ones.
    static constexpr std::size_t kDefaultRecordLimit = 100000;

    explicit EvalBoard(Environment environment = Environment());

    // A byte written to the register at offset 0 (data), 1 (status) or 2 (control).
    void write(int offset, std::uint8_t value);
    // A byte read from the register at offset 0, 1 or 2 (status carries the input lines).
    std::uint8_t read(int offset);

    // Everything decoded so far, in order.
    const std::vector<BoardEvent> &record() const;
    // Forgets the record.
    void clearRecord();
    // The switch words latched so far, oldest first.
    std::vector<std::uint16_t> switchWords() const;
    // The limit writes so far (chip and code), oldest first.
    std::vector<BoardEvent> limitWrites() const;
    // The channel reads so far, oldest first.
    std::vector<BoardEvent> channelReads() const;
    // The protocol errors so far, oldest first.
    std::vector<BoardEvent> protocolErrors() const;

    // The word the switch holds now (0 until the first word is latched).
    std::uint16_t latchedSwitchWord() const;
    // The last limit code the chip received; -1 before any.
    int limitCode(Chip chip) const;
    // The surroundings that the chips measure.
    Environment &environment();

    // The routing bits of a chip in the switch word.
    static std::uint16_t routingBits(Chip chip);
    // Whether the chip has a channel at this address.
    static bool hasChannel(Chip chip, int address);
    // Whether the latched switch word routes the lines to the chip.
    bool isRouted(Chip chip) const;
    // The code a read of the chip's channel would give now (0 for an address it lacks).
    int channelCode(Chip chip, int address) const;
    // Bounds the record: past the limit the oldest half is dropped; 0 keeps everything.
    void setRecordLimit(std::size_t limit);
    // How many events were dropped from the front of the record so far.
    std::size_t droppedEvents() const { return m_dropped; }

    // The faults in force (none by default).
    const BoardFaults &faults() const { return m_faults; }
    // Puts faults in force from the next line change or read on; a chip that goes missing or
    // comes back is reset and forgets its limit. Negative or non-finite noise counts as none.
    void setFaults(const BoardFaults &faults);
    // Seeds the noise generator (tests that need a repeatable sequence).
    void seedNoise(std::uint32_t seed) { m_noise.seed(seed); }

private:
    // A chip's view of the serial protocol.
    struct ChipState {
        // Discarded: a faulty word or read was dropped; the lines are ignored until a new word.
        enum class Phase { Idle, Shifting, WordDone, Reading, Discarded };
        Phase phase = Phase::Idle;
        int bits = 0;           // Shifting: bits taken
        unsigned word = 0;      // Shifting: bits so far; WordDone, Reading: the word
        int clocks = 0;         // Reading: read clocks seen
        int code = 0;           // Reading: the code shifted out
        bool routed = false;    // the switch connects it to the lines
        bool frameLeft = false; // Shifting: the frame closed since the last bit
        std::string frameFault; // what went wrong in the frame now open or last open
        std::string fault;      // what went wrong in the word or read in progress
        int limit = -1;         // last limit code received
        int limitBefore = -1;   // limit before the provisional write
        std::optional<std::size_t> provisional; // record index of the word's limit write
    };

    static constexpr int kChipCount = 3;

    void linesChanged(std::uint8_t oldData, std::uint8_t oldControl);
    void switchLinesChanged(std::uint8_t oldData, std::uint8_t oldControl);
    void closeSwitchFrame(std::uint8_t oldData);
    void chipLinesChanged(Chip chip, std::uint8_t oldData, std::uint8_t oldControl);
    void chipClockRise(Chip chip, std::uint8_t oldData);
    void chipWordBit(Chip chip, std::uint8_t oldData);
    void chipReadClock(Chip chip);
    void chipPulseEdge(Chip chip, std::uint8_t oldData, std::uint8_t oldControl);
    void chipPulseRise(Chip chip);
    void closeWord(Chip chip);
    void closeRead(Chip chip);
    void discard(Chip chip, const std::string &what);
    void latchSwitchWord(std::uint16_t word);
    void resetChip(ChipState &state);
    bool chipSelected(Chip chip) const;
    bool sensorDataIn() const;
    int convert(Chip chip, int address);
    double inputVolts(Chip chip, int address) const;
    bool inputPowered(Chip chip, int address) const;
    bool missing(Chip chip) const { return m_faults.missing[static_cast<std::size_t>(chip)]; }
    bool switchDataIn() const;
    std::size_t append(BoardEvent event);
    void protocolError(std::string detail);
    ChipState &state(Chip chip) { return m_chips[static_cast<std::size_t>(chip)]; }
    const ChipState &state(Chip chip) const { return m_chips[static_cast<std::size_t>(chip)]; }

    Environment m_environment;
    std::uint8_t m_data = 0;
    std::uint8_t m_control = 0;
    std::uint16_t m_latched = 0;
    unsigned m_switchShift = 0;
    int m_switchBits = 0;
    std::string m_switchFault;    // what went wrong in the frame now open or last open
    bool m_strayReported = false; // a clock outside a frame was reported since the frame fell
    std::array<ChipState, kChipCount> m_chips{};
    std::vector<BoardEvent> m_record;
    std::size_t m_recordLimit = kDefaultRecordLimit;
    std::size_t m_dropped = 0;
    BoardFaults m_faults;
    std::mt19937 m_noise{0x7A3301u};
};

} // namespace tq::sim
