// The command-line tool's whole argument list (one argument per input line), run in this
// process on the simulated board: it never fails, its exit status is 0, 1, 2 or 3, a usage error
// (2) has a message and leaves the port untouched, and 3 comes only after the count of readings
// that had no answer. Arguments with a path outside the working
// folder are left out, so the tool's files (logs, captures) stay in the folder the fuzzer runs in.

#include "fuzzcheck.h"

#include "options.h"
#include "tool.h"

#include "port/osversion.h"
#include "support/recordingport.h"
#include "sim/simulatedport.h"

#include <atomic>
#include <sstream>
#include <vector>

namespace {

using tq::fuzz::require;

std::vector<std::string> arguments(std::string_view text)
{
    std::vector<std::string> args;
    while (!text.empty()) {
        const auto end = text.find('\n');
        args.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return args;
}

// A path that leaves the working folder; a --board value may name a ppdev device, which the
// tool never opens here (the simulated board stands in for every board).
bool leavesFolder(const std::string &arg)
{
    return (arg.find('/') != std::string::npos && arg.compare(0, 5, "ppdev") != 0) ||
           arg.find("..") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> args = arguments(tq::fuzz::asText(data, size));
    for (const std::string &arg : args) {
        if (leavesFolder(arg)) {
            return -1; // not kept in the corpus
        }
    }
    try {
        // A long settle count makes every line change a wait of up to tens of milliseconds:
        // such runs prove nothing more and would only time out.
        if (tq::cli::parseCommandLine(args).options.settleCount > 1000) {
            return -1;
        }
    } catch (const tq::cli::UsageError &) {
        // the run below reports it
    }
    tq::sim::SimulatedPort board(tq::sim::Environment({}, [] { return 0.0; }));
    tq::testsupport::RecordingPort recording(board);
    tq::port::FixedVersionSource os("Linux 6.1.0-fuzz");
    // Asked to stop from the start: watch and log end after their first step.
    const std::atomic<bool> stop{true};
    tq::cli::Hooks hooks;
    hooks.port = &recording;
    hooks.os = &os;
    hooks.stop = &stop;
    std::ostringstream out;
    std::ostringstream err;
    const int status = tq::cli::run(args, out, err, hooks);
    const std::string input(tq::fuzz::asText(data, size));
    require(status == 0 || status == 1 || status == 2 || status == tq::cli::kExitUnanswered,
            "exit status 0, 1, 2 or 3", input);
    if (status == tq::cli::kExitUnanswered) {
        require(err.str().find(" had no answer (") != std::string::npos,
                "status 3 says how many readings had no answer", input);
    }
    if (status == tq::cli::kExitUsage) {
        require(recording.writes().empty(), "a usage error writes nothing to the port", input);
        require(!err.str().empty(), "a usage error says why", input);
    }
    return 0;
}
