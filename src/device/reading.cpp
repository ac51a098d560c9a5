#include "reading.h"

namespace tq::device {

std::optional<Code> Reading::code() const
{
    if (!measured()) {
        return std::nullopt;
    }
    return lineCode;
}

std::optional<double> Reading::value() const
{
    if (!measured() || channel.convert == nullptr) {
        return std::nullopt;
    }
    return channel.convert(lineCode);
}

std::string_view unansweredReason(ReadingOrigin origin)
{
    switch (origin) {
    case ReadingOrigin::Chip:
        return {};
    case ReadingOrigin::NoBoard:
        return "no board answers";
    case ReadingOrigin::SilentChip:
        return "the chip does not drive its data line";
    }
    return {};
}

std::string unansweredText(const Reading &reading)
{
    if (reading.origin == ReadingOrigin::SilentChip && reading.device != nullptr) {
        return std::string(reading.device->name) + " does not drive its data line";
    }
    return std::string(unansweredReason(reading.origin));
}

} // namespace tq::device
