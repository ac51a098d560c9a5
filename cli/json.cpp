#include "json.h"

#include <charconv>
#include <cmath>

namespace tq::cli {

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, 0 when it is not one.
std::size_t utf8Length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string jsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.front());
        const std::size_t length = utf8Length(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value)
{
    if (!std::isfinite(value)) {
        return "null"; // JSON has no infinities or NaN
    }
    if (value == 0) {
        return "0"; // no "-0"
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

void JsonObject::key(std::string_view name)
{
    if (m_text.size() > 1) {
        m_text += ',';
    }
    m_text += jsonString(name);
    m_text += ':';
}

JsonObject &JsonObject::addString(std::string_view name, std::string_view value)
{
    key(name);
    m_text += jsonString(value);
    return *this;
}

JsonObject &JsonObject::addInteger(std::string_view name, long long value)
{
    key(name);
    m_text += std::to_string(value);
    return *this;
}

JsonObject &JsonObject::addBool(std::string_view name, bool value)
{
    return addRaw(name, value ? "true" : "false");
}

JsonObject &JsonObject::addNumber(std::string_view name, double value)
{
    key(name);
    m_text += jsonNumber(value);
    return *this;
}

JsonObject &JsonObject::addNull(std::string_view name)
{
    return addRaw(name, "null");
}

JsonObject &JsonObject::addRaw(std::string_view name, std::string_view json)
{
    key(name);
    m_text += json;
    return *this;
}

std::string jsonDocument(const std::vector<std::string> &objects)
{
    if (objects.size() == 1) {
        return objects.front();
    }
    std::string text = "[";
    for (const std::string &object : objects) {
        text += text.size() > 1 ? "," : "";
        text += object;
    }
    return text + "]";
}

} // namespace tq::cli
