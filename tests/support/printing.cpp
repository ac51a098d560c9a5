#include "printing.h"

#include <charconv>
#include <cstdio>

namespace tq::testsupport {

namespace {

template <typename Number> std::string shortestText(Number value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (byte < 0x20 || byte > 0x7E) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string quoted(const std::vector<std::string> &words)
{
    std::string out = "{";
    for (const std::string &word : words) {
        out += (out.size() > 1 ? ", " : "") + quoted(word);
    }
    return out + "}";
}

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string shortest(double value)
{
    return shortestText(value);
}

std::string shortest(float value)
{
    return shortestText(value);
}

} // namespace tq::testsupport
