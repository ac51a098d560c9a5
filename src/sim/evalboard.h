#pragma once

#include "analogmodel.h"
#include "boardevent.h"
#include "chipdescription.h"
#include "connector.h"
#include "environment.h"
#include "eventrecord.h"
#include "sensorchip.h"
#include "switchregister.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::sim {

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

// The evaluation board at the connector: the analog switch (SwitchRegister), the three chips
// (SensorChip, one per entry of the chip table), their analog surroundings (AnalogModel) and the
// record of what they decoded (EventRecord). It sees only byte writes and reads of the three
// registers, and hands every change of the lines (see Lines for which bit is which) to the parts.
//
// When one register write changes several lines, every edge is judged against the other lines as
// they were before the write. The sensor lines reach only the chips the latched switch word
// routes (all of a chip's routing bits set), judged with the routing that held before the write;
// the switch follows its own lines after them. Two or more chips routed at once is a protocol
// error; then all of them hear the lines and sensor data in reads low when any of them drives it
// low (open-drain wiring). Nothing driving data in reads 1, so a chip that is not routed reads
// 1023. Routing changes reset the chips that gain or lose the lines.
class EvalBoard {
public:
    // The internal reference channel's fixed code: half scale.
    static constexpr int kReferenceCode = AnalogModel::kReferenceCode;
    // The reference channel's code with the chip's external reference option off.
    static constexpr int kReferenceCodeWithoutExternal = AnalogModel::kReferenceCodeWithoutExternal;
    // Status register bits that no board line drives: bits 0-2 and nERROR (3) and nACK (6) high,
    // BUSY low at the connector so bit 7 (inverted) reads 1, as on an idle printer port.
    static constexpr std::uint8_t kStatusFixedBits = 0xCF;
    // Status register bits carrying the sensor and switch data-in lines.
    static constexpr std::uint8_t kStatusSensorDataIn = 0x10;
    static constexpr std::uint8_t kStatusSwitchDataIn = 0x20;
    // Switch word bits: routing of each chip and the four options.
    static constexpr std::uint16_t kRouteTQ3301 = kRoutingTQ3301;
    static constexpr std::uint16_t kRouteTQ3302 = kRoutingTQ3302;
    static constexpr std::uint16_t kRouteTQ3303 = kRoutingTQ3303;
    static constexpr std::uint16_t kOptionRefTQ3301 = sim::kOptionRefTQ3301;
    static constexpr std::uint16_t kOptionRefTQ3302 = sim::kOptionRefTQ3302;
    static constexpr std::uint16_t kOptionAin12 = sim::kOptionAin12;
    static constexpr std::uint16_t kOptionAin34 = sim::kOptionAin34;
    // Events the record keeps by default before it drops its oldest ones.
    static constexpr std::size_t kDefaultRecordLimit = EventRecord::kDefaultLimit;

    explicit EvalBoard(Environment environment = Environment());

    // A byte written to the register at offset 0 (data), 1 (status) or 2 (control).
    void write(int offset, std::uint8_t value);
    // A byte read from the register at offset 0, 1 or 2 (status carries the input lines).
    std::uint8_t read(int offset);

    // Everything decoded so far, in order.
    const std::vector<BoardEvent> &record() const { return m_record.events(); }
    // Forgets the record.
    void clearRecord() { m_record.clear(); }
    // The switch words latched so far, oldest first.
    std::vector<std::uint16_t> switchWords() const;
    // The limit writes so far (chip and code), oldest first.
    std::vector<BoardEvent> limitWrites() const;
    // The channel reads so far, oldest first.
    std::vector<BoardEvent> channelReads() const;
    // The protocol errors so far, oldest first.
    std::vector<BoardEvent> protocolErrors() const;

    // The word the switch holds now (0 until the first word is latched).
    std::uint16_t latchedSwitchWord() const { return m_switch.latched(); }
    // The last limit code the chip received; -1 before any.
    int limitCode(Chip chip) const { return sensor(chip).limit(); }
    // The surroundings that the chips measure.
    Environment &environment() { return m_analog.environment(); }

    // The routing bits of a chip in the switch word.
    static std::uint16_t routingBits(Chip chip) { return chipDescription(chip).routing; }
    // Whether the chip has a channel at this address.
    static bool hasChannel(Chip chip, int address)
    {
        return chipDescription(chip).hasChannel(address);
    }
    // Whether the latched switch word routes the lines to the chip.
    bool isRouted(Chip chip) const { return sensor(chip).routed(); }
    // The code a read of the chip's channel would give now (0 for an address it lacks).
    int channelCode(Chip chip, int address) const;
    // Bounds the record: past the limit the oldest half is dropped; 0 keeps everything.
    void setRecordLimit(std::size_t limit) { m_record.setLimit(limit); }
    // How many events were dropped from the front of the record so far.
    std::size_t droppedEvents() const { return m_record.dropped(); }

    // The faults in force (none by default).
    const BoardFaults &faults() const { return m_faults; }
    // Puts faults in force from the next line change or read on; a chip that goes missing or
    // comes back is reset and forgets its limit. Negative or non-finite noise counts as none.
    void setFaults(const BoardFaults &faults);
    // Seeds the noise generator (tests that need a repeatable sequence).
    void seedNoise(std::uint32_t seed) { m_analog.seedNoise(seed); }

private:
    void linesChanged(const LineChange &change);
    void latchSwitchWord(std::uint16_t word);
    bool sensorDataIn() const;
    bool switchDataIn() const;
    bool missing(Chip chip) const { return m_faults.missing[static_cast<std::size_t>(chip)]; }
    SensorChip &sensor(Chip chip) { return m_chips[static_cast<std::size_t>(chip)]; }
    const SensorChip &sensor(Chip chip) const { return m_chips[static_cast<std::size_t>(chip)]; }

    AnalogModel m_analog;
    Lines m_lines;
    SwitchRegister m_switch;
    std::array<SensorChip, 3> m_chips;
    EventRecord m_record;
    BoardFaults m_faults;
};

} // namespace tq::sim
