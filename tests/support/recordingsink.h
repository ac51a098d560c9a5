#pragma once

#include "port/messagesink.h"

#include <functional>
#include <vector>

namespace tq::testsupport {

// Keeps every message in order, for tests.
class RecordingMessageSink : public port::MessageSink {
public:
    // Appends the message to messages(), then runs whileShown (the moment the box is open).
    void show(const port::Message &message) override
    {
        m_messages.push_back(message);
        if (whileShown) {
            whileShown(message);
        }
    }
    // Every message shown so far, oldest first.
    const std::vector<port::Message> &messages() const { return m_messages; }
    // Forgets the messages recorded so far.
    void clear() { m_messages.clear(); }

    // Runs while each message is shown: a test's look at the window before the box is closed.
    std::function<void(const port::Message &)> whileShown;

private:
    std::vector<port::Message> m_messages;
};

} // namespace tq::testsupport
