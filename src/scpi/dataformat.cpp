/*
 * Turns measurement values into a reply's text or into the bytes of an IEEE 488.2 definite-length
 * block. For a block reply the caller writes blockHeader first, with the byte count from
 * valueBytes; then each value goes through appendValue. appendValue writes asciiValue's text with
 * comma separators, or reinterprets the float or double as its bits and writes them in the chosen
 * byte order. formatName and byteOrderName give the replies of the FORMat queries.
 */
#include "dataformat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

namespace tq::scpi {

namespace {

// Appends the bytes of bits, most significant first for NORMal, least first for SWAPped.
template <typename Bits> void appendBytes(std::string &out, Bits bits, ByteOrder order)
{
    char bytes[sizeof(Bits)];
    for (std::size_t i = 0; i < sizeof(Bits); ++i) {
        // Bytes are taken from the most significant end: 25.0f has the bits 0x41C80000, which give
        // 41 C8 00 00, and SWAPped reverses them to 00 00 C8 41.
        bytes[i] = static_cast<char>((bits >> (8 * (sizeof(Bits) - 1 - i))) & 0xFF);
    }
    if (order == ByteOrder::Swapped) {
        std::reverse(std::begin(bytes), std::end(bytes));
    }
    out.append(bytes, sizeof bytes);
}

} // namespace

std::string asciiValue(double value)
{
    // The exact comparison matches because callers pass kNotANumber itself for a missing reading.
    if (value == kNotANumber) {
        return "9.91E37";
    }
    char text[32];
    // Converting to float first gives the shortest text for the single-precision value, so 25.25
    // is written "25.25" rather than as a longer double's digits.
    const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return std::string(text, result.ptr);
}

std::size_t valueBytes(DataFormat format)
{
    return format == DataFormat::Real32 ? 4 : format == DataFormat::Real64 ? 8 : 0;
}

std::string blockHeader(std::size_t bytes)
{
    const std::string length = std::to_string(bytes);
    // The digit count of the length comes first: 800000 bytes have a 6-digit length, giving
    // "#6800000".
    return "#" + std::to_string(length.size()) + length;
}

void appendValue(std::string &out, double value, Encoding encoding, bool first)
{
    switch (encoding.format) {
    case DataFormat::Ascii:
        if (!first) {
            out += ',';
        }
        out += asciiValue(value);
        return;
    case DataFormat::Real32:
        appendBytes(out, std::bit_cast<std::uint32_t>(static_cast<float>(value)), encoding.order);
        return;
    case DataFormat::Real64:
        appendBytes(out, std::bit_cast<std::uint64_t>(value), encoding.order);
        return;
    }
}

std::string_view formatName(DataFormat format)
{
    return format == DataFormat::Real32   ? "REAL,32"
           : format == DataFormat::Real64 ? "REAL,64"
                                          : "ASC";
}

std::string_view byteOrderName(ByteOrder order)
{
    return order == ByteOrder::Swapped ? "SWAP" : "NORM";
}

} // namespace tq::scpi
