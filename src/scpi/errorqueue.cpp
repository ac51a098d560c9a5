/*
 * Keeps the server's error reports as ready-made reply strings, oldest first. push formats each
 * entry once with entry(), using the standard text from kTexts and a cleaned detail, and next
 * hands back the oldest string unchanged, so a SYSTem:ERRor? reply is just what was stored. A code
 * missing from kTexts falls back to the table's last row, "Unknown error".
 */
#include "errorqueue.h"

#include <array>
#include <utility>

namespace tq::scpi {

namespace {

constexpr std::size_t kMaxDetail = 64;

constexpr std::array<std::pair<int, std::string_view>, 18> kTexts{{
    {kNoError, "No error"},
    {kCommandError, "Command error"},
    {kInvalidCharacter, "Invalid character"},
    {kSyntaxError, "Syntax error"},
    {kDataTypeError, "Data type error"},
    {kParameterNotAllowed, "Parameter not allowed"},
    {kMissingParameter, "Missing parameter"},
    {kUndefinedHeader, "Undefined header"},
    {kCommandProtected, "Command protected"},
    {kSettingsConflict, "Settings conflict"},
    {kDataOutOfRange, "Data out of range"},
    {kTooMuchData, "Too much data"},
    {kIllegalParameterValue, "Illegal parameter value"},
    {kDataCorruptOrStale, "Data corrupt or stale"},
    {kHardwareError, "Hardware error"},
    {kHardwareMissing, "Hardware missing"},
    {kQueueOverflow, "Queue overflow"},
    {1, "Unknown error"},
}};

std::string entry(int code, std::string_view detail)
{
    std::string text = std::to_string(code) + ",\"" + std::string(errorText(code));
    if (!detail.empty()) {
        text += ';';
        // At most 64 characters of detail are kept: a 70-character detail keeps its first 64 and
        // then gets "...".
        for (std::size_t i = 0; i < detail.size() && i < kMaxDetail; ++i) {
            const auto c = static_cast<unsigned char>(detail[i]);
            // A quote would end the reply's string; other bytes might not be text at all.
            text += (c < 0x20 || c > 0x7E || c == '"') ? '?' : static_cast<char>(c);
        }
        if (detail.size() > kMaxDetail) {
            text += "...";
        }
    }
    return text + '"';
}

} // namespace

std::string_view errorText(int code)
{
    for (const auto &[known, text] : kTexts) {
        if (known == code) {
            return text;
        }
    }
    // The last row is the fallback for any code not listed, so it has to stay at the end of
    // kTexts.
    return kTexts.back().second;
}

void ErrorQueue::push(int code, std::string_view detail)
{
    // With the queue full the newest entry is overwritten instead of growing the queue, so the
    // queue stays at kCapacity and its last entry reads -350; further overflows only rewrite that
    // same entry.
    if (m_entries.size() >= kCapacity) {
        m_entries.back() = entry(kQueueOverflow, {});
        return;
    }
    m_entries.push_back(entry(code, detail));
}

std::string ErrorQueue::next()
{
    if (m_entries.empty()) {
        return entry(kNoError, {});
    }
    std::string oldest = std::move(m_entries.front());
    m_entries.pop_front();
    return oldest;
}

} // namespace tq::scpi
