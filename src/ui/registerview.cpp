#include "registerview.h"

#include "artwork.h"
#include "labels.h"
#include "threedpanel.h"
#include "twips.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "text/entries.h"
#include "text/text.h"
#include "widgets/clickablelabel.h"
#include "widgets/colourbutton.h"
#include "widgets/fonts.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace tq::ui {

using widgets::arialFont;
using widgets::ClickableLabel;
using widgets::ColourButton;
using widgets::msSansSerifFont;

namespace {

const QString kEntryTip = QStringLiteral("Click to set as default");

struct EntryPlace {
    int left;
    int top;
    int width;
};

// Register-list entries by number: place in the "Registers" panel.
constexpr std::array<EntryPlace, device::kRegisterEntries> kEntryPlaces{{
    {480, 600, 2400},
    {480, 360, 2400},
    {3000, 360, 660},
    {480, 840, 2400},
    {3000, 600, 660},
    {3720, 360, 855},
    {3720, 600, 855},
}};

// The channel that register-list entry (1..6) shows on the device, or on the first device that
// has that entry when this one has none there.
const device::Channel *entryChannel(std::int16_t deviceCode, int entry)
{
    if (const device::DeviceInfo *device = device::findDevice(deviceCode)) {
        if (const device::Channel *channel = device::channelAtEntry(*device, entry)) {
            return channel;
        }
    }
    for (const device::DeviceInfo &device : device::deviceTable()) {
        if (const device::Channel *channel = device::channelAtEntry(device, entry)) {
            return channel;
        }
    }
    return nullptr;
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Digits by bit number: x inside the digit row.
constexpr std::array<int, 10> kDigitLeft{1800, 1560, 1320, 1080, 840, 600, 360, 120, 2280, 2040};

struct BitNamePlace {
    int left;
    int top;
    int width;
    bool alignRight;
};

// bitname(0) to bitname(9) inside the "Read/Write" panel.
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

struct Connector {
    int x;
    int bottom;
    int hFrom; // horizontal line from hFrom to hTo at y = bottom; none when equal
    int hTo;
};

// The lines that join bitname(0) to bitname(7) to the digit row (index = name number).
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

constexpr int kDigitRowTop = 360;
constexpr int kDigitRowHeight = 495;
constexpr int kConnectorTop = 840;

QString hexText(std::int16_t value)
{
    return QString::fromStdString(text::hex(static_cast<std::uint16_t>(value)));
}

QString decimalText(long long value)
{
    return QString::fromStdString(text::decimal(value));
}

ThreedPanel *makePanel(QWidget *parent, const QString &name, const QString &caption,
                       const QFont &captionFont, int left, int top, int width, int height)
{
    auto *panel = new ThreedPanel(caption, parent);
    panel->setObjectName(name);
    panel->setCaptionFont(captionFont);
    placeTwips(panel, left, top, width, height);
    return panel;
}

} // namespace

RegisterView::RegisterView(device::Program &program, port::MessageSink &messages, QWidget *canvas,
                           QObject *parent)
    : QObject(parent), m_program(program), m_messages(messages)
{
    buildBitPanel(canvas);
    buildWritePanel(canvas);
    buildInfoPanel(canvas);
    buildRegisterPanel(canvas);

    connect(&m_continuousReadTimer, &QTimer::timeout, this, &RegisterView::Show_Register);
    showEntriesForDevice(device::startDevice().code);
}

RegisterView::~RegisterView() = default;

void RegisterView::buildBitPanel(QWidget *canvas)
{
    m_bitPanel = makePanel(canvas, QStringLiteral("SSPanel38"), QStringLiteral("Read/Write"),
                           arialFont(8.25, true), 240, 840, 4335, 2535);

    // Connector lines from the digit row down to each of the lower eight bit names.
    const qreal dpi = logicalDpi(m_bitPanel);
    auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    QVector<QLine> lines;
    for (const Connector &c : kConnectors) {
        lines.append(QLine(px(c.x), px(kConnectorTop), px(c.x), px(c.bottom)));
        if (c.hFrom != c.hTo) {
            lines.append(QLine(px(c.hFrom), px(c.bottom), px(c.hTo), px(c.bottom)));
        }
    }
    m_bitPanel->setLines(lines);

    const LabelStyle nameStyle{msSansSerifFont(8.25), QColor(), Qt::AlignLeft | Qt::AlignVCenter};
    for (int i = 0; i < 10; ++i) {
        const BitNamePlace &p = kBitNamePlaces[i];
        LabelStyle style = nameStyle;
        style.alignment = (p.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        m_bitNames[i] =
            makeLabel(m_bitPanel, QStringLiteral("bitname(%1)").arg(i),
                      i < 8 ? QStringLiteral("Bit %1").arg(i + 1)
                            : (i == 8 ? QStringLiteral("Bit 9") : QStringLiteral("Bit 0")),
                      style, p.left, p.top, p.width, 255);
    }
    Name_Bits_Ten();

    m_digitRow = new ThreedPanel(QString(), m_bitPanel);
    m_digitRow->setObjectName(QStringLiteral("SSPanel3"));
    m_digitRow->setBevel(ThreedPanel::Bevel::Inset);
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
        placeTwips(digit, kDigitLeft[k], 0, 255, kDigitRowHeight);
        if (k < 8) {
            connect(digit, &ClickableLabel::clicked, this, [this, k] { digitClicked(k); });
        }
        m_digits[k] = digit;
    }
    setTenBitLayout(true);

    m_ribbon = new QPushButton(m_bitPanel);
    m_ribbon->setObjectName(QStringLiteral("SSRibbon5"));
    m_ribbon->setCheckable(true);
    m_ribbon->setIcon(QIcon(QStringLiteral(":/tq330x/continuous.svg")));
    m_ribbon->setFocusPolicy(Qt::TabFocus);
    placeTwips(m_ribbon, 240, 2040, 495, 375);
    m_ribbon->setIconSize(m_ribbon->size() - QSize(8, 8));
    connect(m_ribbon, &QPushButton::clicked, this, &RegisterView::ribbonClicked);

    auto *readingPanel = new ThreedPanel(QString(), m_bitPanel);
    readingPanel->setObjectName(QStringLiteral("SSPanel7"));
    readingPanel->setBevel(ThreedPanel::Bevel::Inset);
    placeTwips(readingPanel, 840, 2040, 3255, 375);
    m_continuousLabel = new QLabel(readingPanel);
    m_continuousLabel->setObjectName(QStringLiteral("continuous_reading_label"));
    m_continuousLabel->setText(QStringLiteral("Continuous Reading is Off"));
    m_continuousLabel->setFont(msSansSerifFont(8.25, true));
    m_continuousLabel->setAlignment(Qt::AlignCenter);
    m_continuousLabel->setGeometry(readingPanel->rect().adjusted(2, 2, -2, -2));
}

void RegisterView::buildWritePanel(QWidget *canvas)
{
    ThreedPanel *panel = makePanel(canvas, QStringLiteral("SSPanel37"), QStringLiteral("Write"),
                                   arialFont(8.25, true), 4680, 840, 1815, 2535);
    const LabelStyle nameStyle{msSansSerifFont(8.25, true), QColor(),
                               Qt::AlignLeft | Qt::AlignVCenter};
    m_hexName = makeLabel(panel, QStringLiteral("bitname(20)"), QStringLiteral("Hex"), nameStyle,
                          240, 900, 495, 255);
    m_decName = makeLabel(panel, QStringLiteral("bitname(21)"), QStringLiteral("Dec"), nameStyle,
                          240, 1620, 495, 255);

    auto makeBox = [panel](const QString &name, int maxLength, int top) {
        auto *box = new QLineEdit(QStringLiteral("00"), panel);
        box->setObjectName(name);
        box->setMaxLength(maxLength);
        box->setFont(arialFont(11.25, true));
        placeTwips(box, 720, top, 615, 375);
        return box;
    };
    m_hexEntryBox = makeBox(QStringLiteral("Text6"), 2, 840);
    m_decimalEntryBox = makeBox(QStringLiteral("Text7"), 3, 1560);

    auto makeButton = [panel](const QString &name, int top) {
        auto *button = new ColourButton(kSelectedGreen, panel);
        button->setObjectName(name);
        button->setToolTip(QStringLiteral("Press to update"));
        placeTwips(button, 1440, top, 255, 375);
        return button;
    };
    m_hexEntryButton = makeButton(QStringLiteral("Command4"), 840);
    m_decimalEntryButton = makeButton(QStringLiteral("Command5"), 1560);

    connect(m_hexEntryBox, &QLineEdit::textChanged, this,
            [this] { m_hexEntryButton->setColour(kChangedRed); });
    connect(m_decimalEntryBox, &QLineEdit::textChanged, this,
            [this] { m_decimalEntryButton->setColour(kChangedRed); });
    connect(m_hexEntryButton, &QPushButton::clicked, this, &RegisterView::hexEntry);
    connect(m_decimalEntryButton, &QPushButton::clicked, this, &RegisterView::decimalEntry);
    // Enter in a box presses its button, as a user of such a form expects.
    connect(m_hexEntryBox, &QLineEdit::returnPressed, m_hexEntryButton, &QPushButton::click);
    connect(m_decimalEntryBox, &QLineEdit::returnPressed, m_decimalEntryButton,
            &QPushButton::click);
}

void RegisterView::buildInfoPanel(QWidget *canvas)
{
    ThreedPanel *panel =
        makePanel(canvas, QStringLiteral("SSPanel13"), QStringLiteral("Register Information"),
                  msSansSerifFont(8.25, true), 6600, 840, 2775, 2535);
    const QFont font = arialFont(8.25, true);
    const QColor green(0, 128, 0);
    const LabelStyle caption{font, QColor(), Qt::AlignLeft | Qt::AlignVCenter};
    const LabelStyle value{font, green, Qt::AlignLeft | Qt::AlignVCenter};

    const int rows[] = {600, 1080, 1560, 2040};
    makeLabel(panel, QStringLiteral("Label30"), QStringLiteral("Current Reg:"), caption, 120,
              rows[0], 1095, 255);
    m_regType = makeLabel(panel, QStringLiteral("current_reg_type_label"),
                          QStringLiteral("Configuration"), value, 1260, rows[0], 1455, 255);
    makeLabel(panel, QStringLiteral("Label27"), QStringLiteral("Current Addr:"), caption, 120,
              rows[1], 1335, 255);
    m_regAddress = makeLabel(panel, QStringLiteral("current_reg_address_label"),
                             QStringLiteral("0"), value, 1560, rows[1], 555, 255);
    makeLabel(panel, QStringLiteral("Label25"), QStringLiteral("(Hex)"), caption, 2160, rows[1],
              495, 255);
    makeLabel(panel, QStringLiteral("Label3"), QStringLiteral("Register Value :"), caption, 120,
              rows[2], 1395, 255);
    m_lblHexVal = makeLabel(panel, QStringLiteral("lblHexVal"), QStringLiteral("0"), value, 1560,
                            rows[2], 555, 255);
    makeLabel(panel, QStringLiteral("Label7"), QStringLiteral("(Hex)"), caption, 2160, rows[2], 495,
              255);
    makeLabel(panel, QStringLiteral("Label10"), QStringLiteral("Register Value :"), caption, 120,
              rows[3], 1395, 255);
    m_lblDecVal = makeLabel(panel, QStringLiteral("lblDecVal"), QStringLiteral("0"), value, 1560,
                            rows[3], 555, 255);
    makeLabel(panel, QStringLiteral("Label11"), QStringLiteral("(Dec)"), caption, 2160, rows[3],
              495, 255);
}

void RegisterView::buildRegisterPanel(QWidget *canvas)
{
    ThreedPanel *panel = makePanel(canvas, QStringLiteral("SSPanel4"), QStringLiteral("Registers"),
                                   arialFont(8.25, true), 4680, 3480, 4695, 1815);
    // A dark face, so that the grey, green and yellow entries read like lamps.
    panel->setFaceColour(QColor(28, 34, 40));
    panel->setCaptionColour(QColor(225, 230, 235));

    const LabelStyle style{arialFont(9.75, true), idleColour(), Qt::AlignLeft | Qt::AlignVCenter};
    for (int i = 0; i < device::kRegisterEntries; ++i) {
        const EntryPlace &p = kEntryPlaces[i];
        const device::Channel *channel = entryChannel(device::startDevice().code, i);
        const QString caption =
            fromView(i == device::kLimitEntry ? device::kLimitEntryCaption : channel->entryCaption);
        auto *entry = new ClickableLabel(QString(), panel);
        setUpLabel(entry, QStringLiteral("read_writedisplaytext(%1)").arg(i), caption, style,
                   p.left, p.top, p.width, 255);
        entry->setToolTip(kEntryTip);
        connect(entry, &ClickableLabel::clicked, this,
                [this, i] { Select_Register(static_cast<std::int16_t>(i)); });
        m_entries[i] = entry;
    }

    m_cmdControl2 = new QPushButton(QStringLiteral("Ain Control"), panel);
    m_cmdControl2->setObjectName(QStringLiteral("cmdControl2"));
    m_cmdControl2->setFont(msSansSerifFont(8.25, true));
    placeTwips(m_cmdControl2, 3000, 1260, 1455, 375);
    m_cmdControl2->hide();
}

QLabel *RegisterView::bitName(int i) const
{
    if (i == 20) {
        return m_hexName;
    }
    if (i == 21) {
        return m_decName;
    }
    return m_bitNames.at(i);
}

QColor RegisterView::idleColour() const
{
    const QWidget *any = m_bitPanel;
    return any ? any->palette().color(QPalette::Dark) : QColor(160, 160, 160);
}

void RegisterView::setEntryColour(int index, const QColor &colour)
{
    if (index >= 0 && index < 7) {
        m_entries[index]->setTextColour(colour);
    }
}

QColor RegisterView::entryColour(int index) const
{
    return (index >= 0 && index < 7) ? m_entries[index]->textColour() : QColor();
}

bool RegisterView::entriesEnabled() const
{
    return m_hexEntryBox->isEnabled();
}

void RegisterView::setTenBitLayout(bool tenBits)
{
    m_digits[9]->setVisible(tenBits);
    m_digits[8]->setVisible(tenBits);
    m_bitNames[8]->setVisible(tenBits);
    m_bitNames[9]->setVisible(tenBits);
    if (tenBits) {
        placeTwips(m_digitRow, 820, kDigitRowTop, 2655, kDigitRowHeight);
    } else {
        placeTwips(m_digitRow, 1080, kDigitRowTop, 2175, kDigitRowHeight);
    }
}

void RegisterView::Select_Register(std::int16_t index)
{
    setTenBitLayout(index > 0);
    m_selectedRegister = index;
    Recolour_Register_List();
    setEntryColour(index, kSelectedGreen);
    Show_Register();
}

void RegisterView::Recolour_Register_List()
{
    if (entryColour(m_selectedRegister) == kOpenedYellow) {
        setEntryColour(m_selectedRegister, kSelectedGreen);
        return;
    }
    for (int i = 0; i < 7; ++i) {
        if (i != m_selectedRegister) {
            setEntryColour(i, idleColour());
        }
    }
}

const device::Channel *RegisterView::channelOfEntry(int index) const
{
    return entryChannel(m_program.state().Selected_Device, index);
}

void RegisterView::Show_Register()
{
    const int index = m_selectedRegister;
    if (index == 0) {
        Name_Bits_Eight();
        m_hexEntryBox->setEnabled(true);
        m_decimalEntryBox->setEnabled(true);
        m_regType->setText(fromView(device::kLimitEntryType));
        m_regAddress->setText(fromView(device::kLimitEntryAddress));
        showLimitValue();
        m_registerValue = m_program.limitCode();
        Show_Bit_Digits();
        return;
    }
    const device::Channel *channel = index > 0 ? channelOfEntry(index) : nullptr;
    if (channel == nullptr) {
        return;
    }
    Name_Bits_Ten();
    m_hexEntryBox->setEnabled(false);
    m_decimalEntryBox->setEnabled(false);
    m_regType->setText(fromView(channel->entryType));
    m_regAddress->setText(fromView(channel->entryAddress));
    const double code = m_program.readChannel(channel->address);
    m_registerValue = text::roundHalfEven16(code).value_or(0);
    m_lblHexVal->setText(hexText(m_registerValue));
    m_lblDecVal->setText(decimalText(m_registerValue));
    Show_Low_Bits(m_registerValue);
    m_registerValue = static_cast<std::int16_t>(m_registerValue >> 2);
    Show_Bit_Digits();
}

void RegisterView::Show_Low_Bits(std::int16_t code)
{
    m_digits[9]->setText((code & 2) ? QStringLiteral("1") : QStringLiteral("0"));
    m_digits[8]->setText((code & 1) ? QStringLiteral("1") : QStringLiteral("0"));
}

void RegisterView::Show_Bit_Digits()
{
    const std::int16_t value = m_typedEntry ? m_typedValue : m_registerValue;
    for (int k = 0; k < 8; ++k) {
        m_digits[k]->setText((value >> k) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void RegisterView::Name_Bits_Ten()
{
    for (int i = 0; i < 8; ++i) {
        m_bitNames[i]->setText(QStringLiteral("Bit %1").arg(i + 1));
    }
}

void RegisterView::Name_Bits_Eight()
{
    for (int i = 0; i < 8; ++i) {
        m_bitNames[i]->setText(QStringLiteral("Bit %1").arg(i));
    }
}

void RegisterView::showLimitValue()
{
    const std::int16_t limit = m_program.limitCode();
    m_lblHexVal->setText(hexText(limit));
    m_lblDecVal->setText(decimalText(limit));
}

void RegisterView::writeLimit(std::int16_t value)
{
    m_program.storeLimit(value);
    m_program.writeLimit();
}

void RegisterView::digitClicked(int k)
{
    if (!entriesEnabled() || k < 0 || k > 7) {
        return;
    }
    const std::int16_t mask = static_cast<std::int16_t>(1 << k);
    const std::int16_t limit = m_program.limitCode();
    std::int16_t code;
    if (m_digits[k]->text() != QStringLiteral("1")) {
        m_digits[k]->setText(QStringLiteral("1"));
        code = static_cast<std::int16_t>(limit | mask);
    } else {
        m_digits[k]->setText(QStringLiteral("0"));
        code = static_cast<std::int16_t>(limit & (255 - mask));
    }
    writeLimit(code);
    showLimitValue();
}

void RegisterView::refuse(ColourButton *pressed)
{
    m_decimalEntryBox->setText(QStringLiteral("00"));
    m_hexEntryBox->setText(QStringLiteral("00"));
    pressed->setColour(kChangedRed);
}

void RegisterView::hexEntry()
{
    const QString text = m_hexEntryBox->text().toUpper();
    m_hexEntryBox->setText(text);
    const text::LimitEntry entry = text::readHexEntry(text.toStdString());
    if (entry.outcome != text::LimitEntry::Outcome::Accepted) {
        refuse(m_hexEntryButton);
        return;
    }
    if (!entriesEnabled()) {
        return;
    }
    acceptEntry(entry.value, m_decimalEntryBox, decimalText(entry.value));
}

void RegisterView::decimalEntry()
{
    const text::LimitEntry entry = text::readDecimalEntry(m_decimalEntryBox->text().toStdString());
    if (entry.outcome == text::LimitEntry::Outcome::NotNumeric) {
        m_messages.show(port::Message{"Please Enter a Decimal Value", port::kApplicationTitle,
                                      port::MessageIcon::Critical, port::MessageButtons::Ok});
    }
    if (entry.outcome != text::LimitEntry::Outcome::Accepted) {
        refuse(m_decimalEntryButton);
        return;
    }
    if (!entriesEnabled()) {
        return;
    }
    acceptEntry(entry.value, m_hexEntryBox, hexText(static_cast<std::int16_t>(entry.value)));
}

void RegisterView::acceptEntry(int value, QLineEdit *otherBox, const QString &otherText)
{
    m_typedEntry = true;
    m_registerValue = static_cast<std::int16_t>(value);
    m_typedValue = m_registerValue;
    writeLimit(m_registerValue);
    showLimitValue();
    Show_Bit_Digits();
    otherBox->setText(otherText);
    m_hexEntryButton->setColour(kSelectedGreen);
    m_decimalEntryButton->setColour(kSelectedGreen);
    m_typedEntry = false;
}

void RegisterView::ribbonClicked()
{
    if (m_ribbon->isChecked()) {
        m_continuousReadTimer.setInterval(100);
        m_continuousReadTimer.start();
        m_continuousLabel->setText(QStringLiteral("Continuous Reading is On"));
    } else {
        m_continuousReadTimer.stop();
        m_continuousLabel->setText(QStringLiteral("Continuous Reading is Off"));
    }
}

void RegisterView::clearEntries()
{
    m_hexEntryBox->setText(QStringLiteral("00"));
    m_decimalEntryBox->setText(QStringLiteral("00"));
    m_hexEntryButton->setColour(kSelectedGreen);
    m_decimalEntryButton->setColour(kSelectedGreen);
}

void RegisterView::showEntriesForDevice(std::int16_t deviceCode)
{
    const device::DeviceInfo *device = device::findDevice(deviceCode);
    if (device == nullptr) {
        return;
    }
    // The limit, the temperature and the reference are always there; an input's entry shows
    // with the device's caption when the device has that input, and a hidden entry keeps its
    // caption.
    for (int entry = 0; entry < device::kRegisterEntries; ++entry) {
        if (entry == device::kLimitEntry) {
            continue;
        }
        const device::Channel *channel = device::channelAtEntry(*device, entry);
        if (channel == nullptr) {
            m_entries[entry]->hide();
            continue;
        }
        m_entries[entry]->setText(fromView(channel->entryCaption));
        m_entries[entry]->show();
    }
}

} // namespace tq::ui
