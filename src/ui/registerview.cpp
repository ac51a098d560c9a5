#include "registerview.h"

#include "bitpanel.h"
#include "registerinfopanel.h"
#include "registerlistpanel.h"

#include "device/devices.h"
#include "device/program.h"
#include "port/messagesink.h"
#include "text/entries.h"
#include "text/text.h"
#include "widgets/clickablelabel.h"
#include "widgets/colourbutton.h"

#include <QLineEdit>
#include <QPushButton>

namespace tq::ui {

using widgets::ClickableLabel;
using widgets::ColourButton;

namespace {

// The channel that register-list entry (1..6) shows on the device, or on the first device that
// has that entry when this one has none there.
const device::Channel *entryChannel(const device::DeviceInfo &selected, int entry)
{
    if (const device::Channel *channel = device::channelAtEntry(selected, entry)) {
        return channel;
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

QString hexText(std::int16_t value)
{
    return QString::fromStdString(text::hex(static_cast<std::uint16_t>(value)));
}

QString decimalText(long long value)
{
    return QString::fromStdString(text::decimal(value));
}

} // namespace

RegisterView::RegisterView(device::Program &program, port::MessageSink &messages, QWidget *canvas,
                           QObject *parent)
    : QObject(parent), m_program(program), m_messages(messages)
{
    m_bits = new BitPanel(canvas);
    m_entryPanel = new EntryPanel(canvas);
    m_info = new RegisterInfoPanel(canvas);
    m_list = new RegisterListPanel(canvas);

    connect(m_bits, &BitPanel::digitClicked, this, &RegisterView::digitClicked);
    connect(m_bits->ribbon(), &QPushButton::clicked, this, &RegisterView::ribbonClicked);
    connect(m_entryPanel, &EntryPanel::hexPressed, this, &RegisterView::hexEntry);
    connect(m_entryPanel, &EntryPanel::decimalPressed, this, &RegisterView::decimalEntry);
    connect(m_list, &RegisterListPanel::entryClicked, this,
            [this](int index) { Select_Register(static_cast<std::int16_t>(index)); });
    connect(&m_continuousReadTimer, &QTimer::timeout, this, &RegisterView::Show_Register);
    showEntriesForDevice(device::startDevice());
}

RegisterView::~RegisterView() = default;

ClickableLabel *RegisterView::entry(int index) const
{
    return m_list->entry(index);
}

ClickableLabel *RegisterView::bitDigit(int k) const
{
    return m_bits->digit(k);
}

QLabel *RegisterView::bitName(int i) const
{
    if (i == 20) {
        return m_entryPanel->hexName();
    }
    if (i == 21) {
        return m_entryPanel->decimalName();
    }
    return m_bits->bitName(i);
}

ThreedPanel *RegisterView::digitRow() const
{
    return m_bits->digitRow();
}

QLineEdit *RegisterView::hexEntryBox() const
{
    return m_entryPanel->hexBox();
}

ColourButton *RegisterView::hexEntryButton() const
{
    return m_entryPanel->hexButton();
}

QLineEdit *RegisterView::decimalEntryBox() const
{
    return m_entryPanel->decimalBox();
}

ColourButton *RegisterView::decimalEntryButton() const
{
    return m_entryPanel->decimalButton();
}

QLabel *RegisterView::lblHexVal() const
{
    return m_info->hexValueLabel();
}

QLabel *RegisterView::lblDecVal() const
{
    return m_info->decimalValueLabel();
}

QLabel *RegisterView::currentRegType() const
{
    return m_info->typeLabel();
}

QLabel *RegisterView::currentRegAddress() const
{
    return m_info->addressLabel();
}

QPushButton *RegisterView::ribbon() const
{
    return m_bits->ribbon();
}

QLabel *RegisterView::continuousReadingLabel() const
{
    return m_bits->continuousLabel();
}

QPushButton *RegisterView::cmdControl2() const
{
    return m_list->controlButton();
}

QColor RegisterView::idleColour() const
{
    return m_list->idleColour();
}

void RegisterView::setEntryColour(int index, const QColor &colour)
{
    m_list->setEntryColour(index, colour);
}

QColor RegisterView::entryColour(int index) const
{
    return m_list->entryColour(index);
}

bool RegisterView::entriesEnabled() const
{
    return m_entryPanel->boxesEnabled();
}

void RegisterView::Select_Register(std::int16_t index)
{
    m_bits->setTenBitLayout(index > 0);
    m_selectedRegister = index;
    m_list->markChosen(index);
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
    for (int i = 0; i < device::kRegisterEntries; ++i) {
        if (i != m_selectedRegister) {
            setEntryColour(i, idleColour());
        }
    }
}

const device::Channel *RegisterView::channelOfEntry(int index) const
{
    return entryChannel(m_program.selectedDevice(), index);
}

void RegisterView::showLimitRegister()
{
    Name_Bits_Eight();
    m_entryPanel->setBoxesEnabled(true);
    m_info->showRegister(fromView(device::kLimitEntryType), fromView(device::kLimitEntryAddress));
    showLimitValue();
    m_registerValue = m_program.limitCode();
    Show_Bit_Digits();
}

void RegisterView::Show_Register()
{
    const int index = m_selectedRegister;
    if (index == device::kLimitEntry) {
        showLimitRegister();
        return;
    }
    const device::Channel *channel = index > 0 ? channelOfEntry(index) : nullptr;
    if (channel == nullptr) {
        return;
    }
    Name_Bits_Ten();
    m_entryPanel->setBoxesEnabled(false);
    m_info->showRegister(fromView(channel->entryType), fromView(channel->entryAddress));
    m_registerValue = static_cast<std::int16_t>(m_program.read(*channel).lineCode);
    m_info->showValue(m_registerValue);
    Show_Low_Bits(m_registerValue);
    m_registerValue = static_cast<std::int16_t>(m_registerValue >> 2);
    Show_Bit_Digits();
}

void RegisterView::Show_Low_Bits(std::int16_t code)
{
    m_bits->showLowBits(code);
}

void RegisterView::Show_Bit_Digits()
{
    m_bits->showByte(m_typedEntry ? m_typedValue : m_registerValue);
}

void RegisterView::Name_Bits_Ten()
{
    m_bits->nameBitsTen();
}

void RegisterView::Name_Bits_Eight()
{
    m_bits->nameBitsEight();
}

void RegisterView::showLimitValue()
{
    m_info->showValue(m_program.limitCode());
}

void RegisterView::writeLimit(std::int16_t value)
{
    m_program.setLimit(static_cast<device::LimitCode>(value));
}

void RegisterView::digitClicked(int k)
{
    if (!entriesEnabled() || k < 0 || k > 7) {
        return;
    }
    ClickableLabel *digit = m_bits->digit(k);
    const std::int16_t mask = static_cast<std::int16_t>(1 << k);
    const std::int16_t limit = m_program.limitCode();
    std::int16_t code;
    if (digit->text() != QStringLiteral("1")) {
        digit->setText(QStringLiteral("1"));
        code = static_cast<std::int16_t>(limit | mask);
    } else {
        digit->setText(QStringLiteral("0"));
        code = static_cast<std::int16_t>(limit & (255 - mask));
    }
    writeLimit(code);
    showLimitValue();
}

void RegisterView::refuse(ColourButton *pressed)
{
    decimalEntryBox()->setText(QStringLiteral("00"));
    hexEntryBox()->setText(QStringLiteral("00"));
    pressed->setColour(kChangedRed);
}

void RegisterView::hexEntry()
{
    const QString text = hexEntryBox()->text().toUpper();
    hexEntryBox()->setText(text);
    const text::LimitEntry entry = text::readHexEntry(text.toStdString());
    if (entry.outcome != text::LimitEntry::Outcome::Accepted) {
        refuse(hexEntryButton());
        return;
    }
    if (!entriesEnabled()) {
        return;
    }
    acceptEntry(entry.value, decimalEntryBox(), decimalText(entry.value));
}

void RegisterView::decimalEntry()
{
    const text::LimitEntry entry = text::readDecimalEntry(decimalEntryBox()->text().toStdString());
    if (entry.outcome == text::LimitEntry::Outcome::NotNumeric) {
        m_messages.show(port::Message{"Please Enter a Decimal Value", port::kApplicationTitle,
                                      port::MessageIcon::Critical, port::MessageButtons::Ok});
    }
    if (entry.outcome != text::LimitEntry::Outcome::Accepted) {
        refuse(decimalEntryButton());
        return;
    }
    if (!entriesEnabled()) {
        return;
    }
    acceptEntry(entry.value, hexEntryBox(), hexText(static_cast<std::int16_t>(entry.value)));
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
    hexEntryButton()->setColour(kSelectedGreen);
    decimalEntryButton()->setColour(kSelectedGreen);
    m_typedEntry = false;
}

void RegisterView::ribbonClicked()
{
    if (ribbon()->isChecked()) {
        m_continuousReadTimer.setInterval(100);
        m_continuousReadTimer.start();
        continuousReadingLabel()->setText(QStringLiteral("Continuous Reading is On"));
    } else {
        m_continuousReadTimer.stop();
        continuousReadingLabel()->setText(QStringLiteral("Continuous Reading is Off"));
    }
}

void RegisterView::clearEntries()
{
    m_entryPanel->clear();
}

void RegisterView::showEntriesForDevice(const device::DeviceInfo &device)
{
    m_list->showEntriesFor(device);
}

} // namespace tq::ui
