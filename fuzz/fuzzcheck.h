#pragma once

// Shared by the fuzz targets: the input taken apart, a property that must hold, and the digit
// test their checks of number shapes use.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace tq::fuzz {

// Stops the run when a property fails: libFuzzer keeps the input as a crash, and the replay test
// of the normal build fails on it.
inline void require(bool holds, const char *property, std::string_view detail = {})
{
    if (holds) {
        return;
    }
    std::fprintf(stderr, "property failed: %s\n  input: ", property);
    for (unsigned char c : detail.substr(0, 400)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", c);
        }
    }
    std::fputc('\n', stderr);
    std::abort();
}

// Reads the fuzzer's bytes front to back; past the end every value reads as zero bytes.
class Bytes {
public:
    Bytes(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    // The next sizeof(T) bytes as a T (copied bit for bit).
    template <typename T> T take()
    {
        unsigned char raw[sizeof(T)] = {};
        const std::size_t n = m_size - m_pos < sizeof(T) ? m_size - m_pos : sizeof(T);
        if (n > 0) { // an empty input may come with no buffer at all
            std::memcpy(raw, m_data + m_pos, n);
            m_pos += n;
        }
        T value;
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    // Whether any byte is left.
    bool more() const { return m_pos < m_size; }
    // The bytes not yet taken, as text.
    std::string_view rest() const
    {
        return {reinterpret_cast<const char *>(m_data) + m_pos, m_size - m_pos};
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Whether c is a decimal digit.
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whole input as text.
inline std::string_view asText(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

} // namespace tq::fuzz
