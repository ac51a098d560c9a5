#pragma once

#include "dataformat.h"

#include "device/devices.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq::scpi {

class Instrument;
class StatusModel;

// The values of one measurement query, written into its reply as they come: count sets of
// channels of one device read back to back, one reading a step, so that the server can serve
// other clients between two readings; or values kept from an earlier query given again
// (FETCh?), a few thousand a step. The reply's length is known from the start, so a block's
// header goes out before the first reading is taken.
class Acquisition {
public:
    // Values given a step when no reading is taken (kept values, or the rest of an abandoned
    // set).
    static constexpr std::size_t kValuesPerStep = 4096;

    // Reads count sets of channels of device; codes: each value is the reading's code, otherwise
    // its value in its unit (the code where the channel has no conversion).
    Acquisition(const device::DeviceInfo &device, std::vector<device::Channel> channels, bool codes,
                int count, Encoding encoding);
    // Gives kept (non-empty) again without reading the board.
    Acquisition(std::shared_ptr<const std::vector<double>> kept, Encoding encoding);

    // Writes what comes before the first value: a block's header; nothing for text.
    void begin(std::string &out) const;
    // Takes the next reading and writes its value (or gives the next kValuesPerStep values
    // without reading). A reading no chip produced gives 9.91E37 and queues its reason in
    // status once per query. When the selected device is no longer the one the readings began
    // on, queues -221 and gives 9.91E37 for the rest.
    void step(Instrument &instrument, StatusModel &status, std::string &out);
    // Whether every value has been written.
    bool done() const { return m_next == m_total; }
    // Whether the values came from the board, so that FETCh? gives them again.
    bool readsBoard() const { return m_kept == nullptr; }
    // The values written, in order (only those read from the board are kept).
    std::vector<double> takeValues() { return std::move(m_values); }

private:
    void give(double value, std::string &out);

    const device::DeviceInfo *m_device = nullptr;
    std::vector<device::Channel> m_channels;
    bool m_codes = false;
    std::shared_ptr<const std::vector<double>> m_kept;
    Encoding m_encoding;
    std::size_t m_total = 0;
    std::size_t m_next = 0;
    std::vector<double> m_values;
    std::vector<std::string> m_told; // the reasons already queued
    bool m_abandoned = false;        // the device changed: the rest is 9.91E37
};

} // namespace tq::scpi
