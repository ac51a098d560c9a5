#pragma once

#include "boardlines.h"
#include "portlibrary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tq::port {

// The board's lines at the connector, in the order a capture declares them.
enum class BoardLine {
    SensorDataOut, // data bit 0
    SensorWrite,   // data bit 1
    SensorPulse,   // data bit 2
    SensorClock,   // data bit 3
    SensorSelectN, // control bit 0, inverted at the connector: low while the TQ3302 is selected
    SensorDataIn,  // status bit 4
    SwitchClock,   // data bit 4
    SwitchFrame,   // data bit 5
    SwitchData,    // control bit 1, inverted at the connector: the switch word's bit itself
    SwitchDataIn,  // status bit 5
};
inline constexpr int kBoardLineCount = 10;

// The wire names of the lines in a capture, indexed by BoardLine.
inline constexpr std::array<std::string_view, kBoardLineCount> kBoardLineNames = {
    "sensor_data_out", "sensor_write", "sensor_pulse", "sensor_clock", "sensor_select_n",
    "sensor_data_in",  "switch_clock", "switch_frame", "switch_data",  "switch_data_in"};

// Records the board's lines as a Value Change Dump (IEEE 1364, timescale 1 us) while passing
// every call to another port library unchanged. Each register access moves the capture's time
// forward by at least one microsecond, and by the real time elapsed where that is more; a status
// read shows the input lines as read. Output is buffered and handed to the writer at least every
// few milliseconds, on flush() and when the capture closes, which writes a final time stamp.
class VcdCapture : public PortLibrary {
public:
    // Microseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;
    // Appends bytes to the capture's destination; false (with the reason in *error) on failure.
    using Writer = std::function<bool(std::string_view bytes, std::string *error)>;

    // Writes the header at once; an empty clock reads std::chrono::steady_clock. comment goes
    // into the header (which board was captured, for instance).
    VcdCapture(PortLibrary &inner, Writer writer, Clock clock = {}, std::string comment = {});
    // Closes the capture.
    ~VcdCapture() override;
    VcdCapture(const VcdCapture &) = delete;
    VcdCapture &operator=(const VcdCapture &) = delete;

    // Creates (or empties) the file at path and captures into it; a path whose last part is a
    // symbolic link is refused. On failure returns nullptr with the reason in *error.
    static std::unique_ptr<VcdCapture> createFile(PortLibrary &inner, const std::string &path,
                                                  std::string *error, Clock clock = {});

    // Passed through.
    std::int32_t GetParallelPortCount() override;
    // Passed through.
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    // Passed through; a base address reported here places the three registers (0x378 before).
    std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) override;
    // Passed through; a write of the data or control register records the lines that changed.
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    // Passed through; a read of the status register records the input lines as read.
    std::int32_t InByte(std::int32_t address) override;
    // The inner library's description.
    std::string description() const override { return m_inner.description(); }
    // The inner library's failure.
    PortFailure failure() const override { return m_inner.failure(); }

    // Hands everything recorded so far to the writer.
    void flush();
    // Writes the final time stamp and flushes; later accesses pass through unrecorded.
    void close();

    // True once the writer has failed; the capture then records nothing more.
    bool failed() const { return m_failed; }
    // Why the writer failed.
    const std::string &error() const { return m_error; }
    // The time stamp of the last access recorded, in microseconds (-1 before the first).
    std::int64_t lastTime() const { return m_time; }
    // The base address the registers are taken from.
    std::uint32_t baseAddress() const { return m_base; }

private:
    void record(std::uint16_t levels, std::uint16_t known);
    std::int64_t advance();
    void maybeFlush(std::int64_t now);
    int registerOf(std::int32_t address) const;

    PortLibrary &m_inner;
    Writer m_writer;
    Clock m_clock;
    std::int64_t m_start = 0;
    std::int64_t m_time = -1;
    std::int64_t m_lastFlush = 0;
    std::uint32_t m_base = kFirstPortBase;
    std::uint16_t m_levels = 0; // one bit per BoardLine
    std::uint16_t m_known = 0;  // lines whose level has been recorded
    std::string m_buffer;
    bool m_open = true;
    bool m_failed = false;
    std::string m_error;
};

} // namespace tq::port
