#pragma once

#include <string>

namespace tq::port {

// Title of every message box that gives no title of its own (two blanks before "Evaluation").
inline constexpr const char *kApplicationTitle = "TQ3301/02/03  Evaluation Software";

enum class MessageIcon { None, Information, Warning, Critical };
enum class MessageButtons { Ok };

// One modal message as the user sees it.
struct Message {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The system's reason behind the message, shown under its text; empty when there is none.
    std::string detail{};

    bool operator==(const Message &) const = default;
};

// Where the layers below the window send the messages that the user must see. The window shows
// them as modal message boxes, the command-line tool prints them, tests record them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the message and returns once the user has dismissed it.
    virtual void show(const Message &message) = 0;
};

} // namespace tq::port
