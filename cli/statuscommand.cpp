#include "commands.h"
#include "json.h"
#include "options.h"
#include "session.h"

#include <ostream>

namespace tq::cli {

namespace {

// The switch words of the last comparison as JSON strings ("E060"); null before any.
std::string wordJson(const device::BoardAnswer &answer, std::uint16_t word)
{
    return answer.checked ? jsonString(device::switchWordText(word)) : "null";
}

// "yes", or "no (switch read back FFFF, expected E060)".
std::string answerText(const device::BoardAnswer &answer)
{
    if (answer.answers) {
        return "yes";
    }
    return "no (" + device::switchAnswerDetail(answer) + ")";
}

} // namespace

CommandWork prepareStatus(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {});
    if (!split.positional.empty()) {
        throw UsageError("status takes no arguments");
    }
    return [](Session &session) {
        session.applyOptions();
        device::Program &program = session.program();
        const device::PortStatus port = program.portStatus();
        const device::BoardAnswer &answer = program.boardAnswer();
        if (session.json()) {
            session.out() << JsonObject()
                                 .addString("system_version", port.systemVersion)
                                 // The old name of the same text, for the scripts that read it
                                 // until the next version.
                                 .addString("windows_version", port.systemVersion)
                                 .addInteger("port_address", port.baseAddress)
                                 .addString("board", program.boardDescription())
                                 .addBool("board_answers", answer.answers)
                                 .addRaw("switch_expected", wordJson(answer, answer.expected))
                                 .addRaw("switch_read_back", wordJson(answer, answer.readBack))
                                 .str()
                          << '\n';
        } else {
            // The status message's two lines, split at its carriage return.
            std::string text = port.statusText;
            for (char &c : text) {
                if (c == '\r') {
                    c = '\n';
                }
            }
            session.out() << text << "\nBoard:" << program.boardDescription()
                          << "\nBoard answers:" << answerText(answer) << '\n';
        }
        return 0;
    };
}

} // namespace tq::cli
