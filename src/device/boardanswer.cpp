#include "boardanswer.h"

#include "text/text.h"

namespace tq::device {

std::string switchWordText(std::uint16_t word)
{
    return text::hex(word, 4);
}

std::string switchAnswerDetail(const BoardAnswer &answer)
{
    return "switch read back " + switchWordText(answer.readBack) + ", expected " +
           switchWordText(answer.expected);
}

std::string noAnswerText(const BoardAnswer &answer, const std::string &where)
{
    if (answer.answers) {
        return {};
    }
    return "No board answers at " + where + ": " + switchAnswerDetail(answer);
}

std::string notDrivenText(std::string_view device)
{
    return std::string(device) +
           " does not drive its data line: temperature code 1023 (152.75 °C is above what the "
           "chip measures)";
}

} // namespace tq::device
