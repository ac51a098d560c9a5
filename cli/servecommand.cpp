/*
 * Checks the options of serve and returns work that runs an SCPI server on the session's program.
 * An Instrument wraps the program with the tool's settle count and switch options, an Interpreter
 * answers commands on it with an identity of model, board name and version, and a Server takes
 * clients on the --listen address. The work serves in steps until a stop is asked for or the
 * output or capture fails, then closes the server.
 */
#include "commands.h"
#include "options.h"
#include "session.h"

#include "scpi/instrument.h"
#include "scpi/interpreter.h"
#include "scpi/listenaddress.h"
#include "scpi/server.h"

#include "text/version.h"

#include <ostream>

namespace tq::cli {

namespace {

// How long one step of the server waits at most, so that a stop is seen soon after it is asked
// for even when no client comes.
constexpr int kStepMs = 200;

} // namespace

CommandWork prepareServe(const std::vector<std::string> &args)
{
    const CommandArgs split = splitCommandArgs(args, {"listen"}, {"read-only"});
    if (!split.positional.empty()) {
        throw UsageError("serve takes no device or quantity ('" + split.positional.front() + "')");
    }
    std::string error;
    // An absent --listen reaches parseListenAddress as an empty text; a rejected address becomes a
    // UsageError with its error.
    const std::optional<scpi::ListenAddress> address =
        scpi::parseListenAddress(split.value("listen").value_or(""), &error);
    if (!address) {
        throw UsageError("--listen: " + error);
    }
    const bool readOnly = split.has("read-only");

    // The parsed address is copied into the closure, so nothing of split is needed when the work
    // runs.
    return [address = *address, readOnly](Session &session) {
        const GlobalOptions &options = session.options();
        scpi::Instrument instrument(session.program(), {.settleCount = options.settleCount,
                                                        .switchOptions = options.switchOptions});
        scpi::Interpreter interpreter(
            instrument, {"TQ330X-EVAL", session.boardName(), std::string(text::kVersion)},
            readOnly);
        // Server lines are flushed at once so they show while the loop waits between steps.
        scpi::Server server(interpreter, [&session](const std::string &line) {
            session.err() << "tq330x: " << line << '\n' << std::flush;
        });
        std::string failure;
        // A listen failure returns 1 before anything is written to standard output.
        if (!server.listen(address, &failure)) {
            session.err() << "tq330x: " << failure << '\n';
            return 1;
        }
        const std::string where = server.address().text();
        // Only an address other than loopback gets the warning, and the --read-only hint is added
        // only when it was not given.
        if (!server.address().loopback()) {
            session.err() << "tq330x: warning: anyone who can reach " << where
                          << " can read the board and change the limit (SCPI has no password)"
                          << (readOnly ? "" : "; --read-only refuses changes") << '\n';
        }
        session.out() << "Serving SCPI on " << where << (readOnly ? " (read-only)" : "")
                      << "; Ctrl-C stops\n"
                      << std::flush;
        // Each step waits at most kStepMs, so a stop or a failed output ends the loop soon after
        // it happens.
        while (!session.stopRequested() && session.healthy()) {
            server.serveOnce(kStepMs);
        }
        server.close();
        return 0;
    };
}

} // namespace tq::cli
