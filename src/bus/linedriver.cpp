#include "linedriver.h"

#include "port/portaccess.h"

#include <cmath>

namespace tq::bus {

LineDriver::LineDriver(port::PortAccess &port) : m_port(port) {}

void LineDriver::setLines(std::uint16_t address, std::uint8_t mask, bool state)
{
    std::uint8_t *field = nullptr;
    if (address == m_port.dataRegister()) {
        field = &m_shadow.data;
    } else if (address == m_port.statusRegister()) {
        field = &m_shadow.status;
    } else if (address == m_port.controlRegister()) {
        field = &m_shadow.control;
    }
    if (field != nullptr) {
        *field = static_cast<std::uint8_t>(state ? (*field | mask) : (*field & mask));
        m_port.writeByte(address, *field);
    }
    settle();
}

void LineDriver::settle() const
{
    ++m_delaysWaited;
    if (m_settleCount == 0.0f) {
        return;
    }
    // A single-precision countdown kept in memory: every iteration loads, subtracts and stores,
    // so the compiler can neither drop the loop nor fold its iterations together.
    volatile float counter = m_settleCount;
    do {
        counter = counter - 1.0f;
    } while (counter > 0.0f);
}

float settleCountWithin(double count)
{
    if (std::isnan(count) || count <= 0) {
        return 0.0f;
    }
    if (count >= kMaxSettleCount) {
        return kMaxSettleCount;
    }
    return static_cast<float>(std::trunc(count));
}

void LineDriver::setSettleCount(double count)
{
    m_settleCount = settleCountWithin(count);
}

} // namespace tq::bus
