#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tq::scpi {

// The error and event codes the server reports, with their standard texts.
enum ErrorCode : int {
    kNoError = 0,
    kCommandError = -100,
    kInvalidCharacter = -101,
    kSyntaxError = -102,
    kDataTypeError = -104,
    kParameterNotAllowed = -108,
    kMissingParameter = -109,
    kUndefinedHeader = -113,
    kCommandProtected = -203,
    kSettingsConflict = -221,
    kDataOutOfRange = -222,
    kTooMuchData = -223,
    kIllegalParameterValue = -224,
    kDataCorruptOrStale = -230, // FETCh? with no readings kept
    kHardwareError = -240,      // a reading that no chip produced: the chip does not drive its line
    kHardwareMissing = -241,    // a reading that no chip produced: no board answers
    kQueueOverflow = -350,
};

// The standard text of code ("Undefined header"); "Unknown error" for a code not listed above.
std::string_view errorText(int code);

// The instrument's error queue: oldest first, at most kCapacity entries. When an error arrives
// with the queue full, the newest entry becomes -350 "Queue overflow" and later errors are lost
// until the queue is read.
class ErrorQueue {
public:
    static constexpr std::size_t kCapacity = 20;

    // Queues code with its standard text and, when given, a detail ("-113,"Undefined
    // header;FOO""); the detail is cut short and kept to printable characters without quotes.
    void push(int code, std::string_view detail = {});
    // Takes the oldest entry as a reply ("-113,"Undefined header""); "0,"No error"" when empty.
    std::string next();
    // Entries waiting.
    std::size_t count() const { return m_entries.size(); }
    // Forgets every entry.
    void clear() { m_entries.clear(); }

private:
    std::deque<std::string> m_entries;
};

} // namespace tq::scpi
