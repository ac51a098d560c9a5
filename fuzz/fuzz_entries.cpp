// The window's text boxes through the functions the widgets call: the hexadecimal and decimal
// limit entries, the setup dialog's delay box and the log panel's interval box. Any text gets a
// refusal or a value, and an accepted limit is always the number the text spells.

#include "fuzzcheck.h"

#include "bus/linedriver.h"
#include "log/datalog.h"
#include "port/messagesink.h"
#include "support/recordingsink.h"
#include "text/entries.h"
#include "text/text.h"

#include "support/files.h"

#include <cmath>
#include <filesystem>

namespace {

using tq::bus::kMaxSettleCount;
using tq::fuzz::require;
using tq::text::LimitEntry;

// The digits of text in base radix without leading zeros, upper case ("0" for all zeros).
std::string canonical(std::string_view text)
{
    std::string out;
    for (char c : text) {
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out.erase(0, std::min(out.find_first_not_of('0'), out.size() - 1));
    return out;
}

void checkLimitEntries(std::string_view text)
{
    const LimitEntry hex = tq::text::readHexEntry(text);
    require(hex.outcome != LimitEntry::Outcome::NotNumeric, "the hex entry has no message", text);
    if (hex.outcome == LimitEntry::Outcome::Accepted) {
        require(hex.value >= 0 && hex.value <= 255, "hex entry within a limit code", text);
        require(canonical(text) == tq::text::hex(static_cast<std::uint32_t>(hex.value)),
                "hex entry writes the value typed", text);
        require(text != "0", "hex \"0\" refused", text);
    }
    const LimitEntry dec = tq::text::readDecimalEntry(text);
    if (dec.outcome == LimitEntry::Outcome::Accepted) {
        require(dec.value >= 0 && dec.value <= 255, "decimal entry within a limit code", text);
        require(canonical(text) == tq::text::decimal(dec.value),
                "decimal entry writes the value typed", text);
        require(text != "0", "decimal \"0\" refused", text);
    }
    if (dec.outcome == LimitEntry::Outcome::NotNumeric) {
        require(dec.value == 0, "no value with the message", text);
    }
}

void checkDelay(std::string_view text)
{
    const tq::text::DelayEntry entry = tq::text::readDelayEntry(text, kMaxSettleCount);
    require(entry.count >= 0 && entry.count <= kMaxSettleCount &&
                entry.count == std::floor(entry.count),
            "settle count whole and within 0..largest", text);
    if (entry.replacement) {
        // The box shows the replacement and runs its change again: that run must settle.
        const tq::text::DelayEntry again =
            tq::text::readDelayEntry(*entry.replacement, kMaxSettleCount);
        require(!again.replacement, "the replaced delay text stays", *entry.replacement);
        require(again.count == entry.count, "the replaced delay text keeps the count",
                *entry.replacement);
    } else {
        const double read = tq::text::readNumber(text);
        require(entry.count == std::floor(read), "a delay text kept reads as its count", text);
    }
}

// A log that writes into /dev/null through a ".csv" name, ticking on a clock the input moves.
class NullLog {
public:
    NullLog() { std::filesystem::create_symlink("/dev/null", m_dir.file("null.csv")); }

    void check(std::string_view text, double advance)
    {
        if (!m_log.logging()) {
            m_log.makeNewLog(m_dir.file("null.csv"));
        }
        require(m_log.logging(), "the log starts");
        m_log.setIntervalText(std::string(text));
        const double interval = m_log.interval();
        require(!std::isnan(interval), "an interval never reads as NaN", text);
        m_clock.seconds += std::isfinite(advance) ? std::fabs(std::fmod(advance, 100.0)) : 0.0;
        const std::optional<double> wait = m_log.secondsUntilDue();
        require(!wait || (*wait >= 0 && std::isfinite(*wait)), "a wait is finite and not negative",
                text);
        const bool due = m_log.lineDue();
        require(due == (wait && *wait == 0), "a line is due exactly when no wait is left", text);
        require(m_log.tick() == due, "a tick writes exactly the line due", text);
        if (!(interval > 0)) {
            require(due, "an interval of 0, negative or unreadable logs at every tick", text);
        }
        require(m_messages.messages().empty(), "no failure message");
    }

private:
    struct StepClock : tq::log::Clock {
        double seconds = 1000.0;
        tq::log::TimeOfDay timeOfDay() const override { return {12, 0, 0}; }
        double monotonicSeconds() const override { return seconds; }
        double unixSeconds() const override { return 1.8e9 + seconds; }
        int utcOffsetSeconds(double) const override { return 0; }
    };

    tq::testsupport::TempDir m_dir;
    // The TQ3302 selected, no reading taken: the schedule alone is under test.
    struct NoReadings : tq::log::ReadingSource {
        const tq::device::DeviceInfo &selectedDevice() const override
        {
            return *tq::device::findDeviceByName("TQ3302");
        }
        const std::optional<tq::device::Reading> &latest(const tq::device::Channel &) const override
        {
            static const std::optional<tq::device::Reading> none;
            return none;
        }
    };

    NoReadings m_readings;
    StepClock m_clock;
    tq::testsupport::RecordingMessageSink m_messages;
    tq::log::DataLog m_log{m_readings, m_clock, m_messages};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = tq::fuzz::asText(data, size);
    checkLimitEntries(text);
    checkDelay(text);
    static NullLog log;
    tq::fuzz::Bytes bytes(data, size);
    log.check(text, bytes.take<double>());
    return 0;
}
