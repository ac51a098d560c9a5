#include "tool.h"

#include <atomic>
#include <csignal>
#include <iostream>

namespace {

// Set by Ctrl-C (SIGINT) and SIGTERM; the running command ends at its next step and the tool
// shuts the port down as usual.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void requestStop(int)
{
    stopRequested.store(true, std::memory_order_relaxed);
}

void installSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // A second Ctrl-C ends the program at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe on the output is a write error that the tool reports, not a silent death
    // that would skip the port's shut-down.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char **argv)
{
    installSignalHandlers();
    tq::cli::Hooks hooks;
    hooks.stop = &stopRequested;
    return tq::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                        hooks);
}
