#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq::scpi {

// How measurement replies carry their values (FORMat[:DATA]): comma-separated text, or an IEEE
// 488.2 definite-length block of single- or double-precision IEEE floats.
enum class DataFormat { Ascii, Real32, Real64 };

// The byte order of a block's floats (FORMat:BORDer): NORMal is big-endian, SWAPped
// little-endian.
enum class ByteOrder { Normal, Swapped };

// What one measurement reply is written in; fixed when the query starts, so that a FORMat
// command from another client cannot change a reply half written.
struct Encoding {
    DataFormat format = DataFormat::Ascii;
    ByteOrder order = ByteOrder::Normal;
};

// SCPI's not-a-number: the value in place of a reading that no chip produced. No reading of
// the board comes near it (temperatures, volts and codes are all below 1024), so it stands
// for "no value" in every format.
inline constexpr double kNotANumber = 9.91e37;

// The shortest text that reads back as the same single-precision value ("25.25", "1.25",
// "512"); "9.91E37" for kNotANumber.
std::string asciiValue(double value);

// Bytes one value takes in the format's block (4 or 8; 0 for text).
std::size_t valueBytes(DataFormat format);

// A definite-length block's header for bytes of data: "#" + the digits of the length's length
// + the length ("#14" for 4 bytes, "#6800000").
std::string blockHeader(std::size_t bytes);

// Appends value as encoding writes it: text (after a comma unless first), or the float's bytes
// in the block's byte order.
void appendValue(std::string &out, double value, Encoding encoding, bool first);

// FORM?'s reply: "ASC", "REAL,32", "REAL,64".
std::string_view formatName(DataFormat format);
// FORM:BORD?'s reply: "NORM" or "SWAP".
std::string_view byteOrderName(ByteOrder order);

} // namespace tq::scpi
