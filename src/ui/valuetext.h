#pragma once

#include "device/conversions.h"
#include "text/entries.h"

#include <QString>

namespace tq::device {
struct Channel;
}

namespace tq::ui {

// What a code means, as the register view shows it beside the code: the value in the channel's
// unit, and why a limit entry's text is no code. The conversions are the device description's.

// The two limit entry boxes.
enum class EntryRadix { Hexadecimal, Decimal };

// A channel's code in its unit with the chart readout's decimals: "25.25 °C", "1.2500 V"; empty
// for a channel without a conversion (the reference, which reads in codes).
QString channelValueText(const device::Channel &channel, device::Code code);
// The temperature a limit code stands for: "50 °C", "-103 °C".
QString limitValueText(device::LimitCode code);
// What an entry box's text is, short enough for the line under the box: "= 50 °C" for a code,
// else why it is none ("Out of range 0–255").
QString entryNote(const text::LimitEntry &entry, EntryRadix radix);
// Why a pressed Write refused the text, short enough for the line under the box; "%1" stands for
// the refused text in quotes ("%1 is over 255"), which the line may shorten to fit.
QString entryRefusalNote(const text::LimitEntry &entry, EntryRadix radix);
// The same at length, for the line's tooltip: the text as typed and the whole rule.
QString entryNoteInFull(const text::LimitEntry &entry, EntryRadix radix, const QString &typed);

} // namespace tq::ui
