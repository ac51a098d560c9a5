#pragma once

#include "port/messagesink.h"

namespace tq::ui {

// Shows each message as a modal message box and returns when the user has closed it. The
// window's timers keep running meanwhile, as the box runs the event loop.
class MessageBoxSink : public port::MessageSink {
public:
    // Shows the message over the active window (the application title when it has none).
    void show(const port::Message &message) override;
};

} // namespace tq::ui
