#pragma once

#include "bevelpanel.h"

class QLabel;

namespace tq::ui {

// The "Register Information" panel of the register view: the register's type, its
// address, its value in hexadecimal and in decimal, and what that value means in its unit.
class RegisterInfoPanel : public BevelPanel {
    Q_OBJECT
public:
    // Builds the panel at its place on canvas (tab-strip coordinates).
    explicit RegisterInfoPanel(QWidget *canvas);

    // Shows the register's type and address texts.
    void showRegister(const QString &type, const QString &address);
    // Shows a value in hexadecimal (upper case, no leading zeros) and in decimal, and what it
    // means ("25.25 °C"; empty for a code without a unit).
    void showValue(int value, const QString &meaning);

    // The value labels: type, address, hexadecimal and decimal value.
    QLabel *typeLabel() const { return m_type; }
    QLabel *addressLabel() const { return m_address; }
    QLabel *hexValueLabel() const { return m_hexValue; }
    QLabel *decimalValueLabel() const { return m_decimalValue; }
    // What the value means in its unit.
    QLabel *meaningLabel() const { return m_meaning; }

private:
    QLabel *m_type = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_hexValue = nullptr;
    QLabel *m_decimalValue = nullptr;
    QLabel *m_meaning = nullptr;
};

} // namespace tq::ui
