#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// The text as a JSON string: quoted, with quotes, backslashes and control characters escaped and
// bytes that are not UTF-8 replaced by U+FFFD.
std::string jsonString(std::string_view text);
// The shortest JSON number that reads back as exactly this value.
std::string jsonNumber(double value);

// Builds one JSON object, members in the order added.
class JsonObject {
public:
    // Adds a string member.
    JsonObject &addString(std::string_view key, std::string_view value);
    // Adds a whole-number member.
    JsonObject &addInteger(std::string_view key, long long value);
    // Adds a true/false member.
    JsonObject &addBool(std::string_view key, bool value);
    // Adds a number member.
    JsonObject &addNumber(std::string_view key, double value);
    // Adds a member whose value is null (a value that does not exist).
    JsonObject &addNull(std::string_view key);
    // Adds a member whose value is already JSON text (an array or an object).
    JsonObject &addRaw(std::string_view key, std::string_view json);
    // The object's text, "{...}".
    std::string str() const { return m_text + "}"; }

private:
    void key(std::string_view key);
    std::string m_text = "{";
};

// One JSON document of a one-shot command's results: the object alone when there is one, an
// array of them (on one line) when there are several or none.
std::string jsonDocument(const std::vector<std::string> &objects);

} // namespace tq::cli
