#include "failuretext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace tq::cli {

namespace {

// The modules that make a parallel port appear as /dev/parportN.
constexpr const char *kDriverHint =
    "tq330x: hint: load the port's driver: sudo modprobe parport_pc ppdev\n";

// The group a user joins for the port: the one that owns the device, or Debian's printer group
// when the device could not be looked at.
std::string accessHint(const std::string &device, const std::string &ownerGroup)
{
    const std::string group = ownerGroup.empty() ? "lp" : ownerGroup;
    return "tq330x: hint: join the group " + group + " that owns " + device +
           ": sudo adduser \"$USER\" " + group + ", then log in again\n";
}

// A message's text as one line: its line breaks become blanks.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

std::string portFailureText(const std::string &device, const port::PortFailure &failure,
                            bool claimFailed)
{
    using Step = port::PortFailure::Step;
    const std::string reason = failure.error != 0 ? std::strerror(failure.error) : "";
    switch (failure.step) {
    case Step::Open: {
        std::string text = "tq330x: cannot open the parallel port " + device + ": " + reason + "\n";
        if (failure.error == ENOENT || failure.error == ENODEV || failure.error == ENXIO) {
            text += kDriverHint;
        } else if (failure.error == EACCES || failure.error == EPERM) {
            text += accessHint(device, failure.ownerGroup);
        }
        return text;
    }
    case Step::Claim:
        return "tq330x: cannot claim the parallel port " + device + ": " + reason + "\n";
    case Step::Register:
        return registerFailureText(device, failure);
    case Step::None:
        break;
    }
    // A backend that keeps no reason of its own.
    if (claimFailed) {
        return "tq330x: cannot claim the parallel port " + device + "\n";
    }
    return "tq330x: the parallel port " + device + " has no I/O address\n";
}

std::string registerFailureText(const std::string &device, const port::PortFailure &failure)
{
    return "tq330x: the registers of the parallel port " + device +
           " cannot be read or written: " + std::strerror(failure.error) + "\n";
}

void ToolMessageSink::show(const port::Message &message)
{
    if (message.icon != port::MessageIcon::Information) {
        m_kept.push_back(message);
        return;
    }
    // As the window's box shows it: the text, its detail, and its title in parentheses.
    std::string text = message.text;
    std::replace(text.begin(), text.end(), '\r', '\n');
    m_stream << text << '\n';
    if (!message.detail.empty()) {
        m_stream << message.detail << '\n';
    }
    m_stream << '(' << message.title << ")\n" << std::flush;
}

void ToolMessageSink::printKept()
{
    for (const port::Message &message : m_kept) {
        m_stream << "tq330x: " << oneLine(message.text);
        if (!message.detail.empty()) {
            m_stream << " (" << oneLine(message.detail) << ')';
        }
        m_stream << '\n';
    }
    m_stream << std::flush;
    m_kept.clear();
}

} // namespace tq::cli
