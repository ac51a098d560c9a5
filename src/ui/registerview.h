#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tq::device {
class Program;
struct Channel;
} // namespace tq::device
namespace tq::port {
class MessageSink;
}

namespace tq::widgets {
class ClickableLabel;
class ColourButton;
} // namespace tq::widgets

namespace tq::ui {

class ThreedPanel;

// Text colours of the register list and fills of the entry buttons.
inline const QColor kSelectedGreen{0, 255, 0};
inline const QColor kOpenedYellow{255, 255, 0};
inline const QColor kChangedRed{255, 0, 0};

// The register view of the "Read/Write" tab: the register list, the bit digits with their names
// and connectors, the information panel, the hexadecimal and decimal entries and the continuous
// reading. Every board access goes through the device model.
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
    // Command4: the hexadecimal entry.
    void hexEntry();
    // Command5: the decimal entry.
    void decimalEntry();
    // A click on the continuous-reading ribbon button.
    void ribbonClicked();

    // Puts both entry boxes back to "00" and both entry buttons back to green, as at start.
    void clearEntries();
    // Shows, hides and captions the device-dependent entries (2, 4, 5, 6) for a device code.
    void showEntriesForDevice(std::int16_t deviceCode);
    // Sets the text colour of one register-list entry.
    void setEntryColour(int index, const QColor &colour);
    // The text colour of one register-list entry.
    QColor entryColour(int index) const;
    // The grey of idle entries: the application workspace colour.
    QColor idleColour() const;

    // Register-list entry 0..6.
    widgets::ClickableLabel *entry(int index) const { return m_entries.at(index); }
    // Digit bit<k>, k 0..9.
    widgets::ClickableLabel *bitDigit(int k) const { return m_digits.at(k); }
    // bitname(i), i 0..9, 20 ("Hex") and 21 ("Dec").
    QLabel *bitName(int i) const;
    // The digit row panel SSPanel3.
    ThreedPanel *digitRow() const { return m_digitRow; }
    // The hexadecimal entry box (Text6) and its button (Command4).
    QLineEdit *hexEntryBox() const { return m_hexEntryBox; }
    widgets::ColourButton *hexEntryButton() const { return m_hexEntryButton; }
    // The decimal entry box (Text7) and its button (Command5).
    QLineEdit *decimalEntryBox() const { return m_decimalEntryBox; }
    widgets::ColourButton *decimalEntryButton() const { return m_decimalEntryButton; }
    // The register value in hexadecimal and in decimal.
    QLabel *lblHexVal() const { return m_lblHexVal; }
    QLabel *lblDecVal() const { return m_lblDecVal; }
    // The register information's type and address.
    QLabel *currentRegType() const { return m_regType; }
    QLabel *currentRegAddress() const { return m_regAddress; }
    // The latching button of the continuous reading (SSRibbon5) and its label.
    QPushButton *ribbon() const { return m_ribbon; }
    QLabel *continuousReadingLabel() const { return m_continuousLabel; }
    // The hidden "Ain Control" button of the register panel.
    QPushButton *cmdControl2() const { return m_cmdControl2; }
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
    void buildBitPanel(QWidget *canvas);
    void buildWritePanel(QWidget *canvas);
    void buildInfoPanel(QWidget *canvas);
    void buildRegisterPanel(QWidget *canvas);
    void setTenBitLayout(bool tenBits);
    void refuse(widgets::ColourButton *pressed);
    // An accepted entry: the value stored, written and shown while Typed_Entry is set, then
    // otherText in the other entry box and both entry buttons green.
    void acceptEntry(int value, QLineEdit *otherBox, const QString &otherText);
    void writeLimit(std::int16_t value);
    void showLimitValue();
    // The channel that entry index (1..6) reads on the selected device.
    const device::Channel *channelOfEntry(int index) const;

    device::Program &m_program;
    port::MessageSink &m_messages;

    std::array<widgets::ClickableLabel *, 7> m_entries{};
    std::array<widgets::ClickableLabel *, 10> m_digits{};
    std::array<QLabel *, 10> m_bitNames{};
    QLabel *m_hexName = nullptr;
    QLabel *m_decName = nullptr;
    ThreedPanel *m_bitPanel = nullptr;
    ThreedPanel *m_digitRow = nullptr;
    QLineEdit *m_hexEntryBox = nullptr;
    QLineEdit *m_decimalEntryBox = nullptr;
    widgets::ColourButton *m_hexEntryButton = nullptr;
    widgets::ColourButton *m_decimalEntryButton = nullptr;
    QLabel *m_lblHexVal = nullptr;
    QLabel *m_lblDecVal = nullptr;
    QLabel *m_regType = nullptr;
    QLabel *m_regAddress = nullptr;
    QPushButton *m_ribbon = nullptr;
    QLabel *m_continuousLabel = nullptr;
    QPushButton *m_cmdControl2 = nullptr;
    QTimer m_continuousReadTimer;

    std::int16_t m_selectedRegister = 0;
    std::int16_t m_registerValue = 0;
    std::int16_t m_typedValue = 0;
    bool m_typedEntry = false;
};

} // namespace tq::ui
