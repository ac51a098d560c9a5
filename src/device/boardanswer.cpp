#include "boardanswer.h"

#include <cstdio>

namespace tq::device {

std::string switchWordText(std::uint16_t word)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(word));
    return text;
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

} // namespace tq::device
