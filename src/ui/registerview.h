#pragma once

#include "entrypanel.h"

#include <QColor>
#include <QObject>
#include <QTimer>

#include <cstdint>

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

class BitPanel;
class RegisterInfoPanel;
class RegisterListPanel;
class ThreedPanel;

// The register view of the "Read/Write" tab: its four panels (the bit digits, the entries, the
// register information, the register list) and what they do together: selecting a register,
// reading and showing it, the limit entries and the continuous reading. Every board access goes
// through the device model.
class RegisterView : public QObject {
    Q_OBJECT
public:
    // Builds the four panels of the view on canvas (tab-strip coordinates).
    RegisterView(device::Program &program, port::MessageSink &messages, QWidget *canvas,
                 QObject *parent = nullptr);
    ~RegisterView() override;

    // Selects register-list entry index: layout, colours, then reads and shows it.
    void Select_Register(std::int16_t index);
    // Greys the list around the newly selected entry (or turns a yellow one green).
    void Recolour_Register_List();
    // Reads the selected register if it is a channel, and shows it.
    void Show_Register();
    // Sets the digits bit9 and bit8 from the two low bits of code.
    void Show_Low_Bits(std::int16_t code);
    // Sets the digits bit7 to bit0 from Typed_Value or Register_Value.
    void Show_Bit_Digits();
    // Names the bits for a 10-bit code.
    void Name_Bits_Ten();
    // Names the bits for the 8-bit limit.
    void Name_Bits_Eight();

    // A click on digit bit<k> (k 0..7): toggles that bit of the over-temperature limit.
    void digitClicked(int k);
    // The hexadecimal entry's button (Command4).
    void hexEntry();
    // The decimal entry's button (Command5).
    void decimalEntry();
    // A click on the continuous-reading ribbon button.
    void ribbonClicked();

    // Puts both entry boxes back to "00" and both entry buttons back to green, as at start.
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
    // bitname(i), i 0..9, 20 ("Hex") and 21 ("Dec").
    QLabel *bitName(int i) const;
    // The digit row panel SSPanel3.
    ThreedPanel *digitRow() const;
    // The hexadecimal entry box (Text6) and its button (Command4).
    QLineEdit *hexEntryBox() const;
    widgets::ColourButton *hexEntryButton() const;
    // The decimal entry box (Text7) and its button (Command5).
    QLineEdit *decimalEntryBox() const;
    widgets::ColourButton *decimalEntryButton() const;
    // The register value in hexadecimal and in decimal.
    QLabel *lblHexVal() const;
    QLabel *lblDecVal() const;
    // The register information's type and address.
    QLabel *currentRegType() const;
    QLabel *currentRegAddress() const;
    // The latching button of the continuous reading (SSRibbon5) and its label.
    QPushButton *ribbon() const;
    QLabel *continuousReadingLabel() const;
    // The hidden "Ain Control" button of the register panel.
    QPushButton *cmdControl2() const;
    // The continuous-reading timer (Timer3), 100 ms.
    QTimer &continuousReadTimer() { return m_continuousReadTimer; }

    // The entry in use, the value the digits show and the last value typed.
    std::int16_t Selected_Register() const { return m_selectedRegister; }
    std::int16_t Register_Value() const { return m_registerValue; }
    std::int16_t Typed_Value() const { return m_typedValue; }
    bool Typed_Entry() const { return m_typedEntry; }
    // True while the entry boxes are enabled (the limit is selected).
    bool entriesEnabled() const;

private:
    void refuse(widgets::ColourButton *pressed);
    // An accepted entry: the value stored, written and shown while Typed_Entry is set, then
    // otherText in the other entry box and both entry buttons green.
    void acceptEntry(int value, QLineEdit *otherBox, const QString &otherText);
    void writeLimit(std::int16_t value);
    void showLimitValue();
    void showLimitRegister();
    // The channel that entry index (1..6) reads on the selected device.
    const device::Channel *channelOfEntry(int index) const;

    device::Program &m_program;
    port::MessageSink &m_messages;

    BitPanel *m_bits = nullptr;
    EntryPanel *m_entryPanel = nullptr;
    RegisterInfoPanel *m_info = nullptr;
    RegisterListPanel *m_list = nullptr;
    QTimer m_continuousReadTimer;

    std::int16_t m_selectedRegister = 0;
    std::int16_t m_registerValue = 0;
    std::int16_t m_typedValue = 0;
    bool m_typedEntry = false;
};

} // namespace tq::ui
