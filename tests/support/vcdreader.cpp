#include "vcdreader.h"

#include <array>
#include <charconv>
#include <map>
#include <stdexcept>

namespace tq::testsupport {

namespace {

std::vector<std::string_view> tokens(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        if (i > start) {
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

std::int64_t number(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error("not a number: " + std::string(text));
    }
    return value;
}

} // namespace

int VcdFile::signal(std::string_view name) const
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<VcdChange> VcdFile::changesOf(std::string_view name) const
{
    const int index = signal(name);
    std::vector<VcdChange> out;
    for (const VcdChange &change : changes) {
        if (change.signal == index) {
            out.push_back(change);
        }
    }
    return out;
}

char VcdFile::finalLevel(std::string_view name) const
{
    const std::vector<VcdChange> list = changesOf(name);
    return list.empty() ? 'x' : list.back().value;
}

VcdFile parseVcd(std::string_view text)
{
    VcdFile file;
    std::map<std::string, int, std::less<>> ids;
    const std::vector<std::string_view> words = tokens(text);
    std::size_t i = 0;
    // Collects the words of a section up to its $end.
    const auto section = [&]() {
        std::vector<std::string_view> body;
        while (i < words.size() && words[i] != "$end") {
            body.push_back(words[i++]);
        }
        if (i == words.size()) {
            throw std::runtime_error("section without $end");
        }
        ++i;
        return body;
    };

    bool definitionsDone = false;
    while (!definitionsDone) {
        if (i >= words.size()) {
            throw std::runtime_error("no $enddefinitions");
        }
        const std::string_view keyword = words[i++];
        const std::vector<std::string_view> body = section();
        if (keyword == "$var") {
            if (body.size() < 4) {
                throw std::runtime_error("short $var");
            }
            const std::string id(body[2]);
            if (ids.count(id)) {
                throw std::runtime_error("identifier declared twice: " + id);
            }
            ids[id] = static_cast<int>(file.names.size());
            file.kinds.emplace_back(body[0]);
            file.widths.push_back(static_cast<int>(number(body[1])));
            file.names.emplace_back(body[3]);
        } else if (keyword == "$timescale") {
            for (std::string_view part : body) {
                file.timescale += part;
            }
        } else if (keyword == "$enddefinitions") {
            definitionsDone = true;
        } else if (keyword.empty() || keyword.front() != '$') {
            throw std::runtime_error("unexpected text in the header: " + std::string(keyword));
        }
    }

    bool haveTime = false;
    std::int64_t now = 0;
    while (i < words.size()) {
        const std::string_view word = words[i++];
        file.endsWithStamp = false;
        if (word.front() == '#') {
            const std::int64_t time = number(word.substr(1));
            if (haveTime && time <= now) {
                throw std::runtime_error("time stamp does not move forward: " + std::string(word));
            }
            now = time;
            haveTime = true;
            file.stamps.push_back(time);
            file.endsWithStamp = true;
        } else if (word == "$dumpvars" || word == "$dumpall" || word == "$dumpon" ||
                   word == "$dumpoff" || word == "$end") {
            continue;
        } else if (word == "$comment") {
            section();
        } else {
            const char value = word.front();
            if (value != '0' && value != '1' && value != 'x' && value != 'z') {
                throw std::runtime_error("unexpected value change: " + std::string(word));
            }
            const auto found = ids.find(word.substr(1));
            if (found == ids.end()) {
                throw std::runtime_error("change of an undeclared identifier: " +
                                         std::string(word));
            }
            if (!haveTime) {
                throw std::runtime_error("value change before the first time stamp");
            }
            file.changes.push_back({now, found->second, value});
        }
    }
    return file;
}

namespace {

enum Line {
    SensorDataOut,
    SensorWrite,
    SensorPulse,
    SensorClock,
    SensorSelectN,
    SensorDataIn,
    SwitchClock,
    SwitchFrame,
    SwitchData,
    SwitchDataIn,
    LineCount
};

constexpr std::array<const char *, LineCount> kNames = {
    "sensor_data_out", "sensor_write", "sensor_pulse", "sensor_clock", "sensor_select_n",
    "sensor_data_in",  "switch_clock", "switch_frame", "switch_data",  "switch_data_in"};

using Levels = std::array<int, LineCount>; // -1 while unknown

// The decoder's view of the board: the analog switch and the routed chip.
class Decoder {
public:
    std::vector<sim::BoardEvent> events;

    void step(const Levels &old, const Levels &now)
    {
        const auto rose = [&](Line l) { return old[l] == 0 && now[l] == 1; };
        const auto fell = [&](Line l) { return old[l] == 1 && now[l] == 0; };
        bool outputsMoved = false;
        for (int l = 0; l < LineCount; ++l) {
            if (l != SensorDataIn && l != SwitchDataIn && old[l] != now[l]) {
                outputsMoved = true;
            }
        }
        // A read bit is the data-in level that the PC's status read after the rising clock saw:
        // the level just before the next change of the PC's own lines.
        if (m_pendingSample && outputsMoved) {
            m_code = (m_code << 1) | (old[SensorDataIn] == 1 ? 1 : 0);
            m_pendingSample = false;
        }

        // The switch: bits on falling clock edges while the frame is low, latched as the frame
        // rises after exactly 16.
        if (fell(SwitchFrame)) {
            closeLimitWrite();
            m_switchBits = 0;
            m_switchShift = 0;
            m_framed = true;
        }
        if (fell(SwitchClock) && m_framed && old[SwitchFrame] == 0) {
            m_switchShift = (m_switchShift << 1) | (old[SwitchData] == 1 ? 1u : 0u);
            ++m_switchBits;
        }
        if (rose(SwitchFrame) && m_framed) {
            m_framed = false;
            if (m_switchBits == 16) {
                latch(static_cast<std::uint16_t>(m_switchShift));
            } else {
                error("switch frame with " + std::to_string(m_switchBits) + " bits");
            }
        }

        // The routed chip: a word on rising clock edges while framed, closed by the pulse;
        // read clocks with the write line high after it.
        if (!m_chip) {
            return;
        }
        const bool selected = *m_chip != sim::Chip::TQ3302 || old[SensorSelectN] == 0;
        if (rose(SensorClock) && selected) {
            if (old[SensorWrite] == 0) {
                if (m_phase == Phase::WordDone) {
                    closeLimitWrite();
                } else if (m_phase == Phase::Reading) {
                    error("read interrupted by a word");
                }
                if (m_phase != Phase::Shifting) {
                    m_phase = Phase::Shifting;
                    m_word = 0;
                    m_wordBits = 0;
                }
                m_word = (m_word << 1) | (old[SensorDataOut] == 1 ? 1 : 0);
                ++m_wordBits;
            } else if (old[SensorPulse] == 1 &&
                       (m_phase == Phase::WordDone || m_phase == Phase::Reading)) {
                if (m_phase == Phase::WordDone) {
                    m_phase = Phase::Reading;
                    m_readClocks = 0;
                    m_code = 0;
                }
                ++m_readClocks;
                m_pendingSample = true;
            }
        }
        if (rose(SensorPulse)) {
            if (m_phase == Phase::Shifting) {
                if (m_wordBits == 8) {
                    m_phase = Phase::WordDone;
                } else {
                    error("sensor word with " + std::to_string(m_wordBits) + " bits");
                    m_phase = Phase::Idle;
                }
            } else if (m_phase == Phase::Reading) {
                if (m_readClocks == 10) {
                    sim::BoardEvent event;
                    event.kind = sim::BoardEvent::Kind::ChannelRead;
                    event.chip = *m_chip;
                    event.value = m_word;
                    event.code = m_code;
                    events.push_back(event);
                } else {
                    error("read with " + std::to_string(m_readClocks) + " clocks");
                }
                m_phase = Phase::Idle;
            }
        }
    }

    void finish() { closeLimitWrite(); }

private:
    enum class Phase { Idle, Shifting, WordDone, Reading };

    void latch(std::uint16_t word)
    {
        sim::BoardEvent event;
        event.kind = sim::BoardEvent::Kind::SwitchWord;
        event.switchWord = word;
        events.push_back(event);
        std::optional<sim::Chip> routed;
        int count = 0;
        for (sim::Chip chip : {sim::Chip::TQ3301, sim::Chip::TQ3302, sim::Chip::TQ3303}) {
            const std::uint16_t bits = sim::EvalBoard::routingBits(chip);
            if ((word & bits) == bits) {
                routed = chip;
                ++count;
            }
        }
        if (count > 1) {
            error("two chips routed at once");
            routed.reset();
        }
        if (routed != m_chip) {
            m_phase = Phase::Idle;
            m_pendingSample = false;
        }
        m_chip = routed;
    }

    void closeLimitWrite()
    {
        if (m_phase == Phase::WordDone && m_chip) {
            sim::BoardEvent event;
            event.kind = sim::BoardEvent::Kind::LimitWrite;
            event.chip = *m_chip;
            event.value = m_word;
            events.push_back(event);
            m_phase = Phase::Idle;
        }
    }

    void error(std::string detail)
    {
        sim::BoardEvent event;
        event.kind = sim::BoardEvent::Kind::ProtocolError;
        event.detail = std::move(detail);
        events.push_back(event);
    }

    bool m_framed = false;
    int m_switchBits = 0;
    unsigned m_switchShift = 0;
    std::optional<sim::Chip> m_chip;
    Phase m_phase = Phase::Idle;
    int m_word = 0;
    int m_wordBits = 0;
    int m_readClocks = 0;
    int m_code = 0;
    bool m_pendingSample = false;
};

} // namespace

std::vector<sim::BoardEvent> decodeBoardEvents(const VcdFile &vcd)
{
    std::array<int, LineCount> index{};
    for (int l = 0; l < LineCount; ++l) {
        index[l] = vcd.signal(kNames[l]);
        if (index[l] < 0) {
            throw std::runtime_error(std::string("the capture has no wire ") + kNames[l]);
        }
    }
    std::vector<int> lineOf(vcd.names.size(), -1);
    for (int l = 0; l < LineCount; ++l) {
        lineOf[static_cast<std::size_t>(index[l])] = l;
    }

    Decoder decoder;
    Levels levels;
    levels.fill(-1);
    std::size_t i = 0;
    while (i < vcd.changes.size()) {
        const std::int64_t time = vcd.changes[i].time;
        const Levels old = levels;
        for (; i < vcd.changes.size() && vcd.changes[i].time == time; ++i) {
            const int line = lineOf[static_cast<std::size_t>(vcd.changes[i].signal)];
            if (line >= 0) {
                const char value = vcd.changes[i].value;
                levels[line] = value == '1' ? 1 : value == '0' ? 0 : -1;
            }
        }
        decoder.step(old, levels);
    }
    decoder.finish();
    return decoder.events;
}

std::vector<sim::BoardEvent> withoutErrors(const std::vector<sim::BoardEvent> &events)
{
    std::vector<sim::BoardEvent> out;
    for (const sim::BoardEvent &event : events) {
        if (event.kind != sim::BoardEvent::Kind::ProtocolError) {
            out.push_back(event);
        }
    }
    return out;
}

} // namespace tq::testsupport
