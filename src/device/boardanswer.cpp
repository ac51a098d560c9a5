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

} // namespace tq::device
