#include "registerview.h"

#include "anchoredplaces.h"
#include "bitpanel.h"
#include "registerinfopanel.h"
#include "registerlistpanel.h"
#include "screentext.h"
#include "valuetext.h"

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

QString hexText(std::uint8_t code)
{
    return QString::fromStdString(text::hex(code));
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
    connect(m_bits->continuousButton(), &QPushButton::clicked, this,
            &RegisterView::continuousButtonClicked);
    connect(m_entryPanel, &EntryPanel::hexPressed, this, &RegisterView::hexEntry);
    connect(m_entryPanel, &EntryPanel::decimalPressed, this, &RegisterView::decimalEntry);
    // The note under a box follows what is typed into it.
    connect(hexEntryBox(), &QLineEdit::textEdited, this,
            [this] { entryTyped(EntryRadix::Hexadecimal); });
    connect(decimalEntryBox(), &QLineEdit::textEdited, this,
            [this] { entryTyped(EntryRadix::Decimal); });
    connect(m_list, &RegisterListPanel::entryClicked, this, &RegisterView::selectRegister);
    connect(&m_continuousReadTimer, &QTimer::timeout, this, &RegisterView::showRegister);
    showEntriesForDevice(device::startDevice());
}

RegisterView::~RegisterView() = default;

void RegisterView::followGrowth(AnchoredPlaces &places)
{
    places.follow(m_info, {Follow::Grow, Follow::Stay});
    places.follow(m_list, {Follow::Grow, Follow::Grow});
}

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
    return m_bits->bitName(i);
}

QLabel *RegisterView::hexEntryName() const
{
    return m_entryPanel->hexName();
}

QLabel *RegisterView::decimalEntryName() const
{
    return m_entryPanel->decimalName();
}

BevelPanel *RegisterView::digitRow() const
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

QLabel *RegisterView::hexValueLabel() const
{
    return m_info->hexValueLabel();
}

QLabel *RegisterView::decimalValueLabel() const
{
    return m_info->decimalValueLabel();
}

QLabel *RegisterView::meaningLabel() const
{
    return m_info->meaningLabel();
}

QLabel *RegisterView::hexEntryNote() const
{
    return m_entryPanel->hexNote();
}

QLabel *RegisterView::decimalEntryNote() const
{
    return m_entryPanel->decimalNote();
}

QLabel *RegisterView::currentRegType() const
{
    return m_info->typeLabel();
}

QLabel *RegisterView::currentRegAddress() const
{
    return m_info->addressLabel();
}

QPushButton *RegisterView::continuousButton() const
{
    return m_bits->continuousButton();
}

QLabel *RegisterView::continuousReadingLabel() const
{
    return m_bits->continuousLabel();
}

QPushButton *RegisterView::setupButton() const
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

void RegisterView::selectRegister(int entry)
{
    m_bits->setTenBitLayout(entry > 0);
    m_selectedRegister = entry;
    m_list->markChosen(entry);
    recolourRegisterList();
    setEntryColour(entry, kSelectedGreen);
    showRegister();
}

void RegisterView::recolourRegisterList()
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

const device::Channel *RegisterView::channelOfEntry(int entry) const
{
    return entryChannel(m_program.selectedDevice(), entry);
}

void RegisterView::showLimitRegister()
{
    nameBitsEight();
    m_entryPanel->setBoxesEnabled(true);
    const EntryText &limit = limitEntryText();
    m_info->showRegister(fromView(limit.type), fromView(limit.address));
    showLimitValue();
    m_registerValue = static_cast<std::uint8_t>(m_program.limitCode());
    showBitDigits();
}

void RegisterView::showRegister()
{
    const int entry = m_selectedRegister;
    if (entry == device::kLimitEntry) {
        showLimitRegister();
        return;
    }
    const device::Channel *channel = entry > 0 ? channelOfEntry(entry) : nullptr;
    if (channel == nullptr) {
        return;
    }
    nameBitsTen();
    m_entryPanel->setBoxesEnabled(false);
    const EntryText &text = entryText(*channel);
    m_info->showRegister(fromView(text.type), fromView(text.address));
    const unsigned code = m_program.read(*channel).lineCode;
    m_info->showValue(static_cast<int>(code),
                      channelValueText(*channel, static_cast<device::Code>(code)));
    showLowBits(code);
    m_registerValue = static_cast<std::uint8_t>(code >> 2);
    showBitDigits();
}

void RegisterView::showLowBits(unsigned code)
{
    m_bits->showLowBits(code);
}

void RegisterView::showBitDigits()
{
    m_bits->showByte(m_typedEntry ? m_typedValue : m_registerValue);
}

void RegisterView::nameBitsTen()
{
    m_bits->nameBitsTen();
}

void RegisterView::nameBitsEight()
{
    m_bits->nameBitsEight();
}

void RegisterView::showLimitValue()
{
    const auto code = static_cast<device::LimitCode>(m_program.limitCode());
    m_info->showValue(code, limitValueText(code));
}

void RegisterView::writeLimit(std::uint8_t code)
{
    m_program.setLimit(code);
}

void RegisterView::digitClicked(int k)
{
    if (!entriesEnabled() || k < 0 || k > 7) {
        return;
    }
    ClickableLabel *digit = m_bits->digit(k);
    const auto mask = static_cast<std::uint8_t>(1U << k);
    const auto limit = static_cast<std::uint8_t>(m_program.limitCode());
    std::uint8_t code;
    if (digit->text() != QStringLiteral("1")) {
        digit->setText(QStringLiteral("1"));
        code = static_cast<std::uint8_t>(limit | mask);
    } else {
        digit->setText(QStringLiteral("0"));
        code = static_cast<std::uint8_t>(limit & ~mask);
    }
    writeLimit(code);
    showLimitValue();
}

text::LimitEntry RegisterView::readEntry(EntryRadix radix) const
{
    return radix == EntryRadix::Hexadecimal
               ? text::readHexEntry(hexEntryBox()->text().toUpper().toStdString())
               : text::readDecimalEntry(decimalEntryBox()->text().toStdString());
}

void RegisterView::noteEntry(EntryRadix radix)
{
    const text::LimitEntry entry = readEntry(radix);
    const QString typed =
        (radix == EntryRadix::Hexadecimal ? hexEntryBox() : decimalEntryBox())->text();
    m_entryPanel->showNote(radix == EntryRadix::Hexadecimal, entryNote(entry, radix),
                           entryNoteInFull(entry, radix, typed),
                           entry.outcome != text::LimitEntry::Outcome::Accepted);
}

void RegisterView::entryTyped(EntryRadix radix)
{
    // A reason left by a refused Write holds only until the user types again.
    if (m_refusedEntry && *m_refusedEntry != radix) {
        m_entryPanel->showNote(*m_refusedEntry == EntryRadix::Hexadecimal, QString(), QString(),
                               false);
    }
    m_refusedEntry.reset();
    noteEntry(radix);
}

void RegisterView::hexEntry()
{
    hexEntryBox()->setText(hexEntryBox()->text().toUpper());
    takeEntry(EntryRadix::Hexadecimal);
}

void RegisterView::decimalEntry()
{
    takeEntry(EntryRadix::Decimal);
}

void RegisterView::takeEntry(EntryRadix radix)
{
    const bool hex = radix == EntryRadix::Hexadecimal;
    const QString typed = (hex ? hexEntryBox() : decimalEntryBox())->text();
    const text::LimitEntry entry = readEntry(radix);
    if (entry.outcome != text::LimitEntry::Outcome::Accepted) {
        // A decimal text that is no number at all (nothing typed included) is asked for again.
        if (!hex && (entry.outcome == text::LimitEntry::Outcome::NotNumeric ||
                     entry.outcome == text::LimitEntry::Outcome::Empty)) {
            m_messages.show(port::Message{"Please Enter a Decimal Value", port::kApplicationTitle,
                                          port::MessageIcon::Critical, port::MessageButtons::Ok});
        }
        refuse(radix, entry, typed);
        return;
    }
    if (!entriesEnabled()) {
        return;
    }
    const auto code = static_cast<std::uint8_t>(entry.value);
    acceptEntry(code, hex ? decimalEntryBox() : hexEntryBox(),
                hex ? decimalText(code) : hexText(code));
}

void RegisterView::refuse(EntryRadix radix, const text::LimitEntry &entry, const QString &typed)
{
    const bool hex = radix == EntryRadix::Hexadecimal;
    // Both boxes back to "00" and the pressed button red; nothing is written.
    decimalEntryBox()->setText(QStringLiteral("00"));
    hexEntryBox()->setText(QStringLiteral("00"));
    (hex ? hexEntryButton() : decimalEntryButton())->setColour(kChangedRed);
    // The box's note keeps what was typed and why it was refused; the other box's note, which
    // spoke of a text now gone, goes.
    m_entryPanel->showRefusal(hex, entryRefusalNote(entry, radix), typed,
                              entryNoteInFull(entry, radix, typed));
    m_entryPanel->showNote(!hex, QString(), QString(), false);
    m_refusedEntry = radix;
}

void RegisterView::acceptEntry(std::uint8_t code, QLineEdit *otherBox, const QString &otherText)
{
    m_typedEntry = true;
    m_registerValue = code;
    m_typedValue = code;
    writeLimit(m_registerValue);
    showLimitValue();
    showBitDigits();
    otherBox->setText(otherText);
    hexEntryButton()->setColour(kSelectedGreen);
    decimalEntryButton()->setColour(kSelectedGreen);
    // Both boxes now stand for the code written: both notes say what it means.
    const text::LimitEntry written{text::LimitEntry::Outcome::Accepted, code};
    for (const EntryRadix radix : {EntryRadix::Hexadecimal, EntryRadix::Decimal}) {
        m_entryPanel->showNote(radix == EntryRadix::Hexadecimal, entryNote(written, radix),
                               entryNoteInFull(written, radix, QString()), false);
    }
    m_refusedEntry.reset();
    m_typedEntry = false;
}

void RegisterView::continuousButtonClicked()
{
    if (continuousButton()->isChecked()) {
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
    m_refusedEntry.reset();
}

void RegisterView::showEntriesForDevice(const device::DeviceInfo &device)
{
    m_list->showEntriesFor(device);
}

} // namespace tq::ui
