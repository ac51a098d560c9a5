#pragma once

#include "errorqueue.h"

#include <string_view>

namespace tq::scpi {

// The IEEE 488.2 status registers: the error queue, the standard event status register (*ESR?)
// with its enable (*ESE), and the service request enable (*SRE) that the status byte (*STB?)
// is summed up with. They are the instrument's, like the error queue: a client that connects
// for each command still finds what the one before it left.
class StatusModel {
public:
    // Bits of the standard event status register.
    static constexpr int kOperationComplete = 1;
    static constexpr int kQueryError = 4;
    static constexpr int kDeviceError = 8;
    static constexpr int kExecutionError = 16;
    static constexpr int kCommandError = 32;
    // Bits of the status byte.
    static constexpr int kErrorQueued = 4;       // the error queue holds an entry
    static constexpr int kMessageAvailable = 16; // MAV: the asking client has replies unread
    static constexpr int kEventSummary = 32;     // ESB: an enabled event is set
    static constexpr int kMasterSummary = 64;    // MSS: an enabled summary bit is set

    // Queues an error and sets its class's bit in the event status register.
    void raise(int code, std::string_view detail = {});
    // The error queue.
    ErrorQueue &errors() { return m_errors; }
    const ErrorQueue &errors() const { return m_errors; }
    // Reads and clears the event status register.
    int takeEventStatus();
    // Sets the operation-complete bit.
    void operationComplete() { m_eventStatus |= kOperationComplete; }
    // The event status enable (*ESE), 0..255.
    int eventEnable() const { return m_eventEnable; }
    void setEventEnable(int mask) { m_eventEnable = mask & 0xFF; }
    // The service request enable (*SRE), 0..255 with bit 6 always 0: the summary bit cannot
    // enable itself.
    int serviceEnable() const { return m_serviceEnable; }
    void setServiceEnable(int mask) { m_serviceEnable = mask & 0xFF & ~kMasterSummary; }
    // The status byte for a client that has (messageAvailable) or has not replies unread.
    int statusByte(bool messageAvailable) const;
    // *CLS: empties the error queue and the event status register; the enables stay.
    void clear();

private:
    ErrorQueue m_errors;
    int m_eventStatus = 0;
    int m_eventEnable = 0;
    int m_serviceEnable = 0;
};

} // namespace tq::scpi
