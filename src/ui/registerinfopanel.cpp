#include "registerinfopanel.h"

#include "labels.h"
#include "twips.h"

#include "text/text.h"
#include "widgets/fonts.h"

#include <QLabel>

namespace tq::ui {

using widgets::arialFont;
using widgets::msSansSerifFont;

RegisterInfoPanel::RegisterInfoPanel(QWidget *canvas)
    : BevelPanel(QStringLiteral("Register Information"), canvas)
{
    setObjectName(QStringLiteral("SSPanel13"));
    setCaptionFont(msSansSerifFont(8.25, true));
    placeTwips(this, 6600, 840, 2775, 2535);

    const QFont font = arialFont(8.25, true);
    const LabelStyle caption{font, QColor(), Qt::AlignLeft | Qt::AlignVCenter};
    const LabelStyle value{font, QColor(0, 128, 0), Qt::AlignLeft | Qt::AlignVCenter};
    // Five rows: type, address, the value in hexadecimal and in decimal, and what it means.
    const int rows[] = {540, 930, 1320, 1710, 2100};
    makeLabel(this, QStringLiteral("Label30"), QStringLiteral("Current Reg:"), caption, 120,
              rows[0], 1095, 255);
    m_type = makeLabel(this, QStringLiteral("current_reg_type_label"),
                       QStringLiteral("Configuration"), value, 1260, rows[0], 1455, 255);
    makeLabel(this, QStringLiteral("Label27"), QStringLiteral("Current Addr:"), caption, 120,
              rows[1], 1335, 255);
    m_address = makeLabel(this, QStringLiteral("current_reg_address_label"), QStringLiteral("0"),
                          value, 1560, rows[1], 555, 255);
    makeLabel(this, QStringLiteral("Label25"), QStringLiteral("(Hex)"), caption, 2160, rows[1], 495,
              255);
    makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Register Value :"), caption, 120,
              rows[2], 1395, 255);
    m_hexValue = makeLabel(this, QStringLiteral("lblHexVal"), QStringLiteral("0"), value, 1560,
                           rows[2], 555, 255);
    makeLabel(this, QStringLiteral("Label7"), QStringLiteral("(Hex)"), caption, 2160, rows[2], 495,
              255);
    makeLabel(this, QStringLiteral("Label10"), QStringLiteral("Register Value :"), caption, 120,
              rows[3], 1395, 255);
    m_decimalValue = makeLabel(this, QStringLiteral("lblDecVal"), QStringLiteral("0"), value, 1560,
                               rows[3], 555, 255);
    makeLabel(this, QStringLiteral("Label11"), QStringLiteral("(Dec)"), caption, 2160, rows[3], 495,
              255);
    makeLabel(this, QStringLiteral("value_meaning_caption"), QStringLiteral("Means:"), caption, 120,
              rows[4], 1395, 255);
    m_meaning = makeLabel(this, QStringLiteral("value_meaning_label"), QString(), value, 1560,
                          rows[4], 1095, 255);
    m_meaning->setAccessibleName(QStringLiteral("Value in its unit"));
}

void RegisterInfoPanel::showRegister(const QString &type, const QString &address)
{
    m_type->setText(type);
    m_address->setText(address);
}

void RegisterInfoPanel::showValue(int value, const QString &meaning)
{
    m_meaning->setText(meaning);
    m_hexValue->setText(QString::fromStdString(text::hex(static_cast<std::uint16_t>(value))));
    m_decimalValue->setText(QString::fromStdString(text::decimal(value)));
}

} // namespace tq::ui
