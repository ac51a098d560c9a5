#include "valuetext.h"

#include "device/devices.h"
#include "text/statistics.h"

namespace tq::ui {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The range of codes as the box writes them: "00 to FF" or "0 to 255".
QString rangeText(EntryRadix radix)
{
    return radix == EntryRadix::Hexadecimal ? QStringLiteral("00\u2013FF")
                                            : QStringLiteral("0\u2013255");
}

} // namespace

QString channelValueText(const device::Channel &channel, device::Code code)
{
    if (channel.convert == nullptr) {
        return QString();
    }
    const int decimals = text::unitDecimals(device::codeScale(channel));
    return QString::fromStdString(text::fixedDecimals(channel.convert(code), decimals)) +
           QLatin1Char(' ') + fromView(channel.unit);
}

QString limitValueText(device::LimitCode code)
{
    return QStringLiteral("%1 \u00B0C").arg(device::limitTemperature(code));
}

QString entryNote(const text::LimitEntry &entry, EntryRadix radix)
{
    using Outcome = text::LimitEntry::Outcome;
    switch (entry.outcome) {
    case Outcome::Accepted:
        return QStringLiteral("= ") + limitValueText(static_cast<device::LimitCode>(entry.value));
    case Outcome::Empty:
        return QStringLiteral("Type ") + rangeText(radix);
    case Outcome::NotHexadecimal:
        return QStringLiteral("Only 0\u20139 and A\u2013F");
    case Outcome::NotNumeric:
        return QStringLiteral("Not a number");
    case Outcome::NotWholeNumber:
        return QStringLiteral("Digits only, 0\u2013255");
    case Outcome::OutOfRange:
        return QStringLiteral("Out of range ") + rangeText(radix);
    case Outcome::LoneZero:
        return QStringLiteral("Zero is typed 00");
    }
    return QString();
}

QString entryRefusalNote(const text::LimitEntry &entry, EntryRadix radix)
{
    using Outcome = text::LimitEntry::Outcome;
    const bool hex = radix == EntryRadix::Hexadecimal;
    switch (entry.outcome) {
    case Outcome::Empty:
        return QStringLiteral("Nothing typed");
    case Outcome::NotHexadecimal:
        return QStringLiteral("%1: only 0\u20139, A\u2013F");
    case Outcome::NotNumeric:
        return QStringLiteral("%1: not a number");
    case Outcome::NotWholeNumber:
        return QStringLiteral("%1: digits only");
    case Outcome::OutOfRange:
        return hex ? QStringLiteral("%1 is over FF") : QStringLiteral("%1 is over 255");
    case Outcome::LoneZero:
        return QStringLiteral("%1: zero is typed 00");
    case Outcome::Accepted:
        break;
    }
    return QString();
}

QString entryNoteInFull(const text::LimitEntry &entry, EntryRadix radix, const QString &typed)
{
    using Outcome = text::LimitEntry::Outcome;
    if (entry.outcome == Outcome::Accepted) {
        return QStringLiteral("Limit code %1 stands for %2.")
            .arg(entry.value)
            .arg(limitValueText(static_cast<device::LimitCode>(entry.value)));
    }
    QString why;
    switch (entry.outcome) {
    case Outcome::Empty:
        why = QStringLiteral("the box is empty");
        break;
    case Outcome::NotHexadecimal:
        why = QStringLiteral("a hexadecimal code has only the digits 0 to 9 and A to F");
        break;
    case Outcome::NotNumeric:
        why = QStringLiteral("it is not a number");
        break;
    case Outcome::NotWholeNumber:
        why = QStringLiteral("a decimal code has only digits, no sign, point or blanks");
        break;
    case Outcome::OutOfRange:
        why = QStringLiteral("it is above the highest code");
        break;
    case Outcome::LoneZero:
        why = QStringLiteral("a limit code of zero is typed 00");
        break;
    case Outcome::Accepted:
        break;
    }
    return QStringLiteral("\u201C%1\u201D is not written: %2. A limit code is %3, standing for "
                          "%4 to %5; the limit stays as it was.")
        .arg(typed, why, rangeText(radix), limitValueText(device::kLowestLimitCode),
             limitValueText(device::kHighestLimitCode));
}

} // namespace tq::ui
