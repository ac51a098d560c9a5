#pragma once

#include "port/messagesink.h"

#include <vector>

namespace tq::testsupport {

// Keeps every message in order, for tests.
class RecordingMessageSink : public port::MessageSink {
public:
    // Appends the message to messages().
    void show(const port::Message &message) override { m_messages.push_back(message); }
    // Every message shown so far, oldest first.
    const std::vector<port::Message> &messages() const { return m_messages; }
    // Forgets the messages recorded so far.
    void clear() { m_messages.clear(); }

private:
    std::vector<port::Message> m_messages;
};

} // namespace tq::testsupport
