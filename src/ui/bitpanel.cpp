/*
 * Builds the "Read/Write" panel from fixed twip positions: the bit names with their connector
 * lines, ten clickable digits inside an inset row, and the continuous-reading button with its
 * label. The constructor's build steps run in a set order, because later steps touch widgets that
 * earlier ones create. Callers then fill the digits through showByte and showLowBits and switch
 * between the ten-bit and eight-bit layout and naming. Clicks on digits 0 to 7 come back out as
 * digitClicked.
 */
#include "bitpanel.h"

#include "artwork.h"
#include "focusgroup.h"
#include "labels.h"
#include "twips.h"

#include "widgets/clickablelabel.h"
#include "widgets/fonts.h"

#include <QLabel>
#include <QPushButton>

namespace tq::ui {

using widgets::arialFont;
using widgets::ClickableLabel;
using widgets::msSansSerifFont;

namespace {

// Digits by bit number: x inside the digit row.
constexpr std::array<int, 10> kDigitLeft{1800, 1560, 1320, 1080, 840, 600, 360, 120, 2280, 2040};

// Where one bit name sits, in twips inside the panel; alignRight picks right-aligned text, which
// the names on the panel's left side (digits 4 to 8) use.
struct BitNamePlace {
    int left;
    int top;
    int width;
    bool alignRight;
};

// The places of the ten bit names inside the panel, by digit.
constexpr std::array<BitNamePlace, 10> kBitNamePlaces{{
    {3120, 960, 1215, false},
    {3000, 1200, 1215, false},
    {2760, 1440, 1455, false},
    {2400, 1680, 1575, false},
    {480, 1680, 1335, true},
    {240, 1440, 1335, true},
    {360, 1200, 975, true},
    {240, 960, 975, true},
    {120, 480, 615, true},
    {3600, 480, 615, false},
}};

// One connector in twips: a vertical line at x from kConnectorTop down to bottom, then an optional
// horizontal line along bottom. For example, digit 1 gets a vertical line at x 2760 from 840 to
// 1320, then a horizontal one from 2760 to 2880 at y 1320.
struct Connector {
    int x;
    int bottom;
    int hFrom; // horizontal line from hFrom to hTo at y = bottom; none when equal
    int hTo;
};

// The lines that join the names of digits 0 to 7 to the digit row (index = digit).
constexpr std::array<Connector, 8> kConnectors{{
    {3000, 1080, 0, 0},
    {2760, 1320, 2760, 2880},
    {2520, 1560, 2520, 2640},
    {2280, 1800, 2280, 2400},
    {2040, 1800, 1920, 2040},
    {1800, 1560, 1680, 1800},
    {1560, 1320, 1440, 1560},
    {1320, 1080, 0, 0},
}};

// The row ends at 360 + 495 = 855 twips, so connectors starting at 840 begin 15 twips under the
// row, which is a child widget and paints over the panel's lines.
constexpr int kDigitRowTop = 360;
constexpr int kDigitRowHeight = 495;
constexpr int kConnectorTop = 840;

} // namespace

BitPanel::BitPanel(QWidget *canvas) : BevelPanel(QStringLiteral("Read/Write"), canvas)
{
    setObjectName(QStringLiteral("SSPanel38"));
    setCaptionFont(arialFont(8.25, true));
    placeTwips(this, 240, 840, 4335, 2535);
    // Names come before the digits because buildDigits ends in setTenBitLayout, which shows or
    // hides names 8 and 9. nameBitsTen comes after, because it sets the digits' accessible names.
    buildNames();
    buildDigits();
    nameBitsTen();
    buildContinuousReading();
}

void BitPanel::buildNames()
{
    // Connector lines from the digit row down to each of the lower eight bit names.
    const qreal dpi = logicalDpi(this);
    // Converts twips at the widget's logical DPI; at 96 dpi, for example, 840 twips gives 56 px.
    auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    QVector<QLine> lines;
    for (const Connector &c : kConnectors) {
        lines.append(QLine(px(c.x), px(kConnectorTop), px(c.x), px(c.bottom)));
        // Digits 0 and 7 have hFrom equal to hTo (both 0), so they get only the vertical line.
        if (c.hFrom != c.hTo) {
            lines.append(QLine(px(c.hFrom), px(c.bottom), px(c.hTo), px(c.bottom)));
        }
    }
    setLines(lines);

    for (std::size_t i = 0; i < m_bitNames.size(); ++i) {
        const BitNamePlace &p = kBitNamePlaces[i];
        const LabelStyle style{msSansSerifFont(8.25), QColor(),
                               (p.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter};
        // Index 0 to 7 gets "Bit 1" to "Bit 8", index 8 "Bit 9" and index 9 "Bit 0"; nameBitsTen
        // and nameBitsEight later rewrite names 0 to 7.
        m_bitNames[i] =
            makeLabel(this, QStringLiteral("bitname(%1)").arg(i),
                      i < 8 ? QStringLiteral("Bit %1").arg(i + 1)
                            : (i == 8 ? QStringLiteral("Bit 9") : QStringLiteral("Bit 0")),
                      style, p.left, p.top, p.width, 255);
    }
}

void BitPanel::buildDigits()
{
    // The row's geometry is not set here; setTenBitLayout places it for the chosen layout.
    m_digitRow = new BevelPanel(QString(), this);
    m_digitRow->setObjectName(QStringLiteral("SSPanel3"));
    m_digitRow->setBevel(BevelPanel::Bevel::Inset);
    m_digitRow->setFaceColour(QColor(250, 250, 246));
    m_digitRow->setToolTip(QStringLiteral("Press any of these Digits to write to the device"));

    const QCursor hand = handCursor();
    for (int k = 0; k < 10; ++k) {
        auto *digit = new ClickableLabel(QStringLiteral("0"), m_digitRow);
        digit->setObjectName(QStringLiteral("bit%1").arg(k));
        digit->setFont(arialFont(21.75, true));
        digit->setAlignment(Qt::AlignCenter);
        digit->setTextColour(QColor(0, 0, 255));
        digit->setToolTip(QStringLiteral("Click to change"));
        digit->setCursor(hand);
        // Positions are relative to the row, so from left to right the digits read 7 6 5 4 3 2 1 0
        // 9 8, each 255 twips wide on a 240-twip step.
        placeTwips(digit, kDigitLeft[static_cast<std::size_t>(k)], 0, 255, kDigitRowHeight);
        // Only digits 0 to 7 are connected, so only they ever emit digitClicked.
        if (k < 8) {
            connect(digit, &ClickableLabel::clicked, this, [this, k] { emit digitClicked(k); });
        }
        m_digits[static_cast<std::size_t>(k)] = digit;
    }
    // The row is one stop of the Tab chain, at its leftmost digit first; the arrows walk it.
    m_digitGroup = new FocusGroup({m_digits[7], m_digits[6], m_digits[5], m_digits[4], m_digits[3],
                                   m_digits[2], m_digits[1], m_digits[0], m_digits[9], m_digits[8]},
                                  this);
    // Needs m_digitGroup and the bit names to exist already, because the layout call touches both.
    setTenBitLayout(true);
}

void BitPanel::buildContinuousReading()
{
    m_continuousButton = new QPushButton(this);
    m_continuousButton->setObjectName(QStringLiteral("SSRibbon5"));
    m_continuousButton->setCheckable(true);
    m_continuousButton->setIcon(QIcon(QStringLiteral(":/tq330x/continuous.svg")));
    m_continuousButton->setFocusPolicy(Qt::StrongFocus);
    m_continuousButton->setAccessibleName(QStringLiteral("Continuous reading"));
    placeTwips(m_continuousButton, 240, 2040, 495, 375);
    // Keeps the icon 8 px smaller than the button in each direction, so the button's edge stays
    // visible around it.
    m_continuousButton->setIconSize(m_continuousButton->size() - QSize(8, 8));

    auto *readingPanel = new BevelPanel(QString(), this);
    readingPanel->setObjectName(QStringLiteral("SSPanel7"));
    readingPanel->setBevel(BevelPanel::Bevel::Inset);
    placeTwips(readingPanel, 840, 2040, 3255, 375);
    m_continuousLabel = new QLabel(readingPanel);
    m_continuousLabel->setObjectName(QStringLiteral("continuous_reading_label"));
    m_continuousLabel->setText(QStringLiteral("Continuous Reading is Off"));
    m_continuousLabel->setFont(msSansSerifFont(8.25, true));
    m_continuousLabel->setAlignment(Qt::AlignCenter);
    // Reads the panel's rect, so it must follow the placeTwips that sized the panel; the 2 px
    // inset keeps the bevel clear of the text.
    m_continuousLabel->setGeometry(readingPanel->rect().adjusted(2, 2, -2, -2));
}

void BitPanel::setTenBitLayout(bool tenBits)
{
    // Digits and names are hidden before keepTabStopShown runs, because that call checks isHidden
    // to decide whether the tab stop has to move.
    m_digits[9]->setVisible(tenBits);
    m_digits[8]->setVisible(tenBits);
    m_bitNames[8]->setVisible(tenBits);
    m_bitNames[9]->setVisible(tenBits);
    if (tenBits) {
        // The ten-bit row spans 820 to 3475 twips and so holds digit 8's right edge at 2280 + 255
        // = 2535. The eight-bit row is 2175 wide, which still holds digit 0's right edge at 1800 +
        // 255 = 2055.
        placeTwips(m_digitRow, 820, kDigitRowTop, 2655, kDigitRowHeight);
    } else {
        placeTwips(m_digitRow, 1080, kDigitRowTop, 2175, kDigitRowHeight);
        // bit9 and bit8 go: the stop moves to the rightmost digit left, bit0.
        m_digitGroup->keepTabStopShown({m_digits[0]});
    }
}

// k must be 0..9, since operator[] on std::array does no range check.
void BitPanel::setDigit(int k, bool set)
{
    ClickableLabel *digit = m_digits[static_cast<std::size_t>(k)];
    digit->setText(set ? QStringLiteral("1") : QStringLiteral("0"));
    // What a screen reader says after the digit's name.
    digit->setAccessibleDescription(set ? QStringLiteral("1") : QStringLiteral("0"));
}

void BitPanel::showLowBits(unsigned code)
{
    // Code 2, for example, sets digit 9 to "1" and digit 8 to "0".
    setDigit(9, (code & 2) != 0);
    setDigit(8, (code & 1) != 0);
}

void BitPanel::showByte(std::uint8_t value)
{
    // Digit k takes bit k; for example, 0xA5 sets digits 0, 2, 5 and 7 to "1" and the rest to "0".
    for (int k = 0; k < 8; ++k) {
        setDigit(k, ((value >> k) & 1) != 0);
    }
}

void BitPanel::nameBitsTen()
{
    // The visible names of digits 0 to 7 read "Bit 1" to "Bit 8", one below the accessible names
    // set just after.
    for (int i = 0; i < 8; ++i) {
        m_bitNames[static_cast<std::size_t>(i)]->setText(QStringLiteral("Bit %1").arg(i + 1));
    }
    // A screen reader names each digit by the bit of the code it shows, as the names under the
    // row do: bit7..bit0 show bits 9..2, bit9 and bit8 bits 1 and 0.
    for (int k = 0; k < 8; ++k) {
        m_digits[static_cast<std::size_t>(k)]->setAccessibleName(
            QStringLiteral("Bit %1").arg(k + 2));
    }
    m_digits[9]->setAccessibleName(QStringLiteral("Bit 1"));
    m_digits[8]->setAccessibleName(QStringLiteral("Bit 0"));
}

// Touches only names and digits 0 to 7, so names 8 and 9 and the accessible names of digits 8 and
// 9 keep their last text.
void BitPanel::nameBitsEight()
{
    for (int i = 0; i < 8; ++i) {
        m_bitNames[static_cast<std::size_t>(i)]->setText(QStringLiteral("Bit %1").arg(i));
        m_digits[static_cast<std::size_t>(i)]->setAccessibleName(QStringLiteral("Bit %1").arg(i));
    }
}

} // namespace tq::ui
