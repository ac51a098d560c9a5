#pragma once

#include "entrypanel.h"
#include "valuetext.h"

#include <QColor>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tq::device {
class Program;
struct Channel;
struct DeviceInfo;
} // namespace tq::device
namespace tq::port {
class MessageSink;
}

namespace tq::widgets {
class ClickableLabel;
class ColourButton;
} // namespace tq::widgets

namespace tq::ui {

class AnchoredPlaces;
class BitPanel;
class RegisterInfoPanel;
class RegisterListPanel;
class BevelPanel;

// The register view of the "Read/Write" tab: its four panels (the bit digits, the entries, the
// register information, the register list) and what they do together: selecting a register,
// reading and showing it, the limit entries and the continuous reading. Every board access goes
// through the device model.
class RegisterView : public QObject {
    Q_OBJECT
public:
    // Builds the four panels of the view on canvas (tab-strip coordinates).
    // A decimal entry that is no number is asked for again through messages.
    RegisterView(device::Program &program, port::MessageSink &messages, QWidget *canvas,
                 QObject *parent = nullptr);
    ~RegisterView() override;

    // Lets the register information and the register list take the room that the window
    // gains beyond its opening size: both widen, the list grows down too.
    void followGrowth(AnchoredPlaces &places);

    // Selects register-list entry (0..6): layout, colours, then reads and shows it.
    void selectRegister(int entry);
    // Greys the list around the newly selected entry (or turns a yellow one green).
    void recolourRegisterList();
    // Reads the selected register if it is a channel, and shows it.
    void showRegister();
    // Sets the digits bit9 and bit8 from the two low bits of code.
    void showLowBits(unsigned code);
    // Sets the digits bit7 to bit0 from the typed value while an entry is taken, else from the
    // register value.
    void showBitDigits();
    // Names the bits for a 10-bit code.
    void nameBitsTen();
    // Names the bits for the 8-bit limit.
    void nameBitsEight();

    // A click on digit bit<k> (k 0..7): toggles that bit of the over-temperature limit.
    void digitClicked(int k);
    // A press of the hexadecimal entry's Write button.
    void hexEntry();
    // A press of the decimal entry's Write button.
    void decimalEntry();
    // A click on the continuous-reading button.
    void continuousButtonClicked();

    // Puts both entry boxes back to "00", both entry buttons back to green and the notes away,
    // as at start.
    void clearEntries();
    // Shows, hides and captions the device-dependent entries (2, 4, 5, 6) for a device code.
    void showEntriesForDevice(const device::DeviceInfo &device);
    // Sets the text colour of one register-list entry.
    void setEntryColour(int index, const QColor &colour);
    // The text colour of one register-list entry.
    QColor entryColour(int index) const;
    // The grey of idle entries: the application workspace colour.
    QColor idleColour() const;

    // Register-list entry 0..6.
    widgets::ClickableLabel *entry(int index) const;
    // Digit bit<k>, k 0..9.
    widgets::ClickableLabel *bitDigit(int k) const;
    // The name under digit i, i 0..9.
    QLabel *bitName(int i) const;
    // The labels "Hex" and "Dec" beside the entry boxes.
    QLabel *hexEntryName() const;
    QLabel *decimalEntryName() const;
    // The panel of the digit row.
    BevelPanel *digitRow() const;
    // The hexadecimal entry box and its Write button.
    QLineEdit *hexEntryBox() const;
    widgets::ColourButton *hexEntryButton() const;
    // The decimal entry box and its Write button.
    QLineEdit *decimalEntryBox() const;
    widgets::ColourButton *decimalEntryButton() const;
    // The register value in hexadecimal and in decimal.
    QLabel *hexValueLabel() const;
    QLabel *decimalValueLabel() const;
    // What the register value means in its unit ("25.25 °C", "1.2500 V", "50 °C").
    QLabel *meaningLabel() const;
    // The notes under the entry boxes: what the text means, or why it is no code.
    QLabel *hexEntryNote() const;
    QLabel *decimalEntryNote() const;
    // The register information's type and address.
    QLabel *currentRegType() const;
    QLabel *currentRegAddress() const;
    // The latching button of the continuous reading and its label.
    QPushButton *continuousButton() const;
    QLabel *continuousReadingLabel() const;
    // The hidden "Ain Control" button of the register panel.
    QPushButton *setupButton() const;
    // The continuous reading's 100 ms timer.
    QTimer &continuousReadTimer() { return m_continuousReadTimer; }

    // The register-list entry in use (0..6).
    int selectedRegister() const { return m_selectedRegister; }
    // The byte the digits bit7 to bit0 show: the limit code, or a channel's code without its two
    // low bits.
    std::uint8_t registerValue() const { return m_registerValue; }
    // The last limit code typed into an entry box.
    std::uint8_t typedValue() const { return m_typedValue; }
    // True while a typed limit is being stored and shown.
    bool isTypedEntry() const { return m_typedEntry; }
    // True while the entry boxes are enabled (the limit is selected).
    bool entriesEnabled() const;

private:
    // What the box of radix makes of its text.
    text::LimitEntry readEntry(EntryRadix radix) const;
    // Shows under the box of radix what its text means, or why it is no code.
    void noteEntry(EntryRadix radix);
    // The user typed into the box of radix: its note follows the text, and the reason a refused
    // Write left under the other box goes.
    void entryTyped(EntryRadix radix);
    // A refused Write from the box of radix: both boxes back to "00", its button red, nothing
    // written; its note says why typed was refused.
    void refuse(EntryRadix radix, const text::LimitEntry &entry, const QString &typed);
    // A press of the Write button of radix's box: the code written, or the reason shown.
    void takeEntry(EntryRadix radix);
    // An accepted entry: the value stored, written and shown while isTypedEntry is set, then
    // otherText in the other entry box and both entry buttons green.
    void acceptEntry(std::uint8_t code, QLineEdit *otherBox, const QString &otherText);
    // Stores the limit code and writes it to the selected device.
    void writeLimit(std::uint8_t code);
    void showLimitValue();
    void showLimitRegister();
    // The channel that entry (1..6) reads on the selected device.
    const device::Channel *channelOfEntry(int entry) const;

    device::Program &m_program;
    port::MessageSink &m_messages;

    BitPanel *m_bits = nullptr;
    EntryPanel *m_entryPanel = nullptr;
    RegisterInfoPanel *m_info = nullptr;
    RegisterListPanel *m_list = nullptr;
    QTimer m_continuousReadTimer;

    int m_selectedRegister = 0;
    std::uint8_t m_registerValue = 0;
    std::uint8_t m_typedValue = 0;
    bool m_typedEntry = false;
    // The box whose note tells why its last Write was refused, until the user types again.
    std::optional<EntryRadix> m_refusedEntry;
};

} // namespace tq::ui
