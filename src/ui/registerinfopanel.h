#pragma once

#include "bevelpanel.h"

class QLabel;

namespace tq::ui {

// The "Register Information" panel of the register view: the register's type, its
// address and its value in hexadecimal and in decimal.
class RegisterInfoPanel : public BevelPanel {
    Q_OBJECT
public:
    // Builds the panel at its place on canvas (tab-strip coordinates).
    explicit RegisterInfoPanel(QWidget *canvas);

    // Shows the register's type and address texts.
    void showRegister(const QString &type, const QString &address);
    // Shows a value in hexadecimal (upper case, no leading zeros) and in decimal.
    void showValue(int value);

    // The value labels: type, address, hexadecimal and decimal value.
    QLabel *typeLabel() const { return m_type; }
    QLabel *addressLabel() const { return m_address; }
    QLabel *hexValueLabel() const { return m_hexValue; }
    QLabel *decimalValueLabel() const { return m_decimalValue; }

private:
    QLabel *m_type = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_hexValue = nullptr;
    QLabel *m_decimalValue = nullptr;
};

} // namespace tq::ui
