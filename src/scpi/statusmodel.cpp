/*
 * Keeps the error queue and the standard event register together: raise() queues an error and sets
 * its class's event bit, takeEventStatus() reads and clears that register, and statusByte() sums
 * both with the enables.
 */
#include "statusmodel.h"

#include <utility>

namespace tq::scpi {

namespace {

// The event status bit of an error's class: command, execution, device or query error.
int eventBit(int code)
{
    // Classes go by hundreds: -100 to -199 command, -200 to -299 execution, -300 to -399 device,
    // -400 to -499 query; -223 gives kExecutionError (16).
    if (code <= -100 && code > -200) {
        return StatusModel::kCommandError;
    }
    if (code <= -200 && code > -300) {
        return StatusModel::kExecutionError;
    }
    if (code <= -300 && code > -400) {
        return StatusModel::kDeviceError;
    }
    // Any other code, 0 and positive ones included, is still queued by raise() but sets no event
    // bit.
    return code <= -400 && code > -500 ? StatusModel::kQueryError : 0;
}

} // namespace

void StatusModel::raise(int code, std::string_view detail)
{
    m_errors.push(code, detail);
    m_eventStatus |= eventBit(code);
}

int StatusModel::takeEventStatus()
{
    return std::exchange(m_eventStatus, 0);
}

int StatusModel::statusByte(bool messageAvailable) const
{
    int status = (m_errors.count() > 0 ? kErrorQueued : 0) |
                 (messageAvailable ? kMessageAvailable : 0) |
                 ((m_eventStatus & m_eventEnable) != 0 ? kEventSummary : 0);
    if ((status & m_serviceEnable) != 0) {
        status |= kMasterSummary;
    }
    return status;
}

void StatusModel::clear()
{
    m_errors.clear();
    m_eventStatus = 0;
}

} // namespace tq::scpi
