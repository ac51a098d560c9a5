#include "boardevent.h"

#include "text/text.h"

namespace tq::sim {

std::string hex(unsigned value, int digits)
{
    return "0x" + text::hex(value, digits);
}

} // namespace tq::sim
