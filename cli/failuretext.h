#pragma once

#include "port/messagesink.h"
#include "port/portlibrary.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tq::cli {

// What a failed port start-up tells the user: "tq330x: " and what failed with the system's
// reason on one line, then a line with a hint where one helps (the modules to load for a missing
// port, the group to join when access is denied). device is the port as the user names it;
// claimFailed says what the start-up saw when the backend gives no failure of its
// own. Each line ends with a line feed.
std::string portFailureText(const std::string &device, const port::PortFailure &failure,
                            bool claimFailed);

// The same text for a register read or write that failed after the start-up.
std::string registerFailureText(const std::string &device, const port::PortFailure &failure);

// The layers' messages for the tool. A message the user asked for (the "/SS" status, an
// information) is printed as it reads. A failure's message is kept instead: the command that
// met the failure tells it in its own words with the system's reason, on one line, and drops
// it; a kept message that nobody told is printed on one line by printKept().
class ToolMessageSink : public port::MessageSink {
public:
    explicit ToolMessageSink(std::ostream &stream) : m_stream(stream) {}
    // Prints an information at once; keeps any other message.
    void show(const port::Message &message) override;
    // The messages kept and not yet told, oldest first.
    const std::vector<port::Message> &kept() const { return m_kept; }
    // Drops the kept messages: their failure has been told.
    void drop() { m_kept.clear(); }
    // Prints each kept message as "tq330x: " and its text and detail on one line, then drops it.
    void printKept();

private:
    std::ostream &m_stream;
    std::vector<port::Message> m_kept;
};

} // namespace tq::cli
