#pragma once

#include "bevelpanel.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace tq::widgets {
class ClickableLabel;
}

namespace tq::ui {

class FocusGroup;

// The "Read/Write" panel of the register view: the ten bit digits in their row, the
// bit names with the lines that join them to the digits, and the continuous-reading button with
// its label. It shows what it is given and says which digit was clicked (or pressed with Space
// or Enter; Tab reaches the row, the arrows walk its digits).
class BitPanel : public BevelPanel {
    Q_OBJECT
public:
    // Builds the panel at its place on canvas (tab-strip coordinates).
    explicit BitPanel(QWidget *canvas);

    // The 10-bit layout (bit9, bit8 and their names shown) or the 8-bit one.
    void setTenBitLayout(bool tenBits);
    // Sets the digits bit9 and bit8 from the two low bits of code.
    void showLowBits(unsigned code);
    // Sets the digits bit7 to bit0 from the eight bits of value.
    void showByte(std::uint8_t value);
    // Names the bits for a 10-bit code ("Bit 1".."Bit 8").
    void nameBitsTen();
    // Names the bits for the 8-bit limit ("Bit 0".."Bit 7").
    void nameBitsEight();

    // Digit bit<k>, k 0..9.
    widgets::ClickableLabel *digit(int k) const { return m_digits.at(static_cast<std::size_t>(k)); }
    // The name under digit i, i 0..9.
    QLabel *bitName(int i) const { return m_bitNames.at(static_cast<std::size_t>(i)); }
    // The panel of the digit row.
    BevelPanel *digitRow() const { return m_digitRow; }
    // The digits as one stop of the Tab chain.
    FocusGroup *digitGroup() const { return m_digitGroup; }
    // The latching button of the continuous reading.
    QPushButton *continuousButton() const { return m_continuousButton; }
    // "Continuous Reading is On/Off".
    QLabel *continuousLabel() const { return m_continuousLabel; }

signals:
    // Digit bit<k> (k 0..7) was clicked.
    void digitClicked(int k);

private:
    void buildNames();
    void buildDigits();
    void buildContinuousReading();
    void setDigit(int k, bool set);

    std::array<widgets::ClickableLabel *, 10> m_digits{};
    std::array<QLabel *, 10> m_bitNames{};
    BevelPanel *m_digitRow = nullptr;
    FocusGroup *m_digitGroup = nullptr;
    QPushButton *m_continuousButton = nullptr;
    QLabel *m_continuousLabel = nullptr;
};

} // namespace tq::ui
