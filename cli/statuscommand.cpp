#include "commands.h"
#include "json.h"
#include "options.h"
#include "session.h"

#include <ostream>

namespace tq::cli {

CommandWork prepareStatus(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {});
    if (!split.positional.empty()) {
        throw UsageError("status takes no arguments");
    }
    return [](Session &session) {
        session.applyOptions();
        device::Program &program = session.program();
        port::WindowsVersion &port = program.port();
        if (session.json()) {
            session.out() << JsonObject()
                                 .addString("windows_version", port.Windows_Version())
                                 .addInteger("port_address", std::uint16_t(port.Port_Base()))
                                 .addString("board", program.boardDescription())
                                 .str()
                          << '\n';
        } else {
            // The status message's two lines, split at its carriage return.
            std::string text = port.statusText();
            for (char &c : text) {
                if (c == '\r') {
                    c = '\n';
                }
            }
            session.out() << text << "\nBoard:" << program.boardDescription() << '\n';
        }
        return 0;
    };
}

} // namespace tq::cli
