#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq::testsupport {

// Helpers for the PrintTo functions of test parameters: ctest names a parameterised test after
// what PrintTo writes, so it must be one readable line that stays the same from run to run.

// text as a C string literal on one line: in double quotes, with backslash escapes for quotes,
// backslashes and tabs, line ends, other control characters and bytes above 0x7E (\xHH).
std::string quoted(std::string_view text);
// The words quoted, in braces: {"read", "TQ3301"}.
std::string quoted(const std::vector<std::string> &words);
// value in hexadecimal with capitals and 0x: 0xA060.
std::string hex(std::uint64_t value);
// The shortest decimal text that reads back as value: "0.1", "-0", "1e+15", "nan", "inf".
std::string shortest(double value);
// The same for a float: 0.1f is "0.1".
std::string shortest(float value);

} // namespace tq::testsupport
