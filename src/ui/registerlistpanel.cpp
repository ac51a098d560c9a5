#include "registerlistpanel.h"

#include "focusgroup.h"
#include "labels.h"
#include "screentext.h"
#include "twips.h"

#include "widgets/clickablelabel.h"
#include "widgets/fonts.h"

#include <QPushButton>

#include <algorithm>

namespace tq::ui {

using widgets::arialFont;
using widgets::ClickableLabel;
using widgets::msSansSerifFont;

namespace {

struct EntryPlace {
    int left;
    int top;
    int width;
};

// Entries by number: their place in the panel.
constexpr std::array<EntryPlace, device::kRegisterEntries> kEntryPlaces{{
    {480, 600, 2400},
    {480, 360, 2400},
    {3000, 360, 660},
    {480, 840, 2400},
    {3000, 600, 660},
    {3720, 360, 855},
    {3720, 600, 855},
}};

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An entry's caption before any device has been chosen: the one it has on the first device
// that has it.
QString firstCaption(int entry)
{
    if (entry == device::kLimitEntry) {
        return fromView(limitEntryText().caption);
    }
    for (const device::DeviceInfo &device : device::deviceTable()) {
        if (const device::Channel *channel = device::channelAtEntry(device, entry)) {
            return fromView(entryText(*channel).caption);
        }
    }
    return {};
}

} // namespace

RegisterListPanel::RegisterListPanel(QWidget *canvas)
    : BevelPanel(QStringLiteral("Registers"), canvas)
{
    setObjectName(QStringLiteral("SSPanel4"));
    setCaptionFont(arialFont(8.25, true));
    placeTwips(this, 4680, 3480, 4695, 1815);
    // A dark face, so that the grey, green and yellow entries read like lamps.
    setFaceColour(QColor(28, 34, 40));
    setCaptionColour(QColor(225, 230, 235));

    const LabelStyle style{arialFont(9.75, true), idleColour(), Qt::AlignLeft | Qt::AlignVCenter};
    for (int i = 0; i < device::kRegisterEntries; ++i) {
        const EntryPlace &p = kEntryPlaces[static_cast<std::size_t>(i)];
        auto *entry = new ClickableLabel(QString(), this);
        setUpLabel(entry, QStringLiteral("read_writedisplaytext(%1)").arg(i), firstCaption(i),
                   style, p.left, p.top, p.width, 255);
        entry->setToolTip(QStringLiteral("Click to set as default"));
        entry->setAccessibleName(entry->text());
        connect(entry, &ClickableLabel::clicked, this, [this, i] { emit entryClicked(i); });
        m_entries[static_cast<std::size_t>(i)] = entry;
    }
    // The list is one stop of the Tab chain, at the chosen entry; an arrow key chooses the
    // neighbour it moves to, as in a list box.
    m_focus =
        new FocusGroup(std::vector<ClickableLabel *>(m_entries.begin(), m_entries.end()), this);
    connect(m_focus, &FocusGroup::moved, this, [this](ClickableLabel *to) {
        const auto at = std::find(m_entries.begin(), m_entries.end(), to);
        emit entryClicked(static_cast<int>(at - m_entries.begin()));
    });

    m_controlButton = new QPushButton(QStringLiteral("Ain Control"), this);
    m_controlButton->setObjectName(QStringLiteral("cmdControl2"));
    m_controlButton->setFont(msSansSerifFont(8.25, true));
    m_controlButton->setAccessibleName(QStringLiteral("Ain Control"));
    placeTwips(m_controlButton, 3000, 1260, 1455, 375);
    m_controlButton->hide();
}

void RegisterListPanel::showEntriesFor(const device::DeviceInfo &device)
{
    // The limit, the temperature and the reference are always there; an input's entry shows
    // with the device's caption when the device has that input.
    for (int entry = 0; entry < device::kRegisterEntries; ++entry) {
        if (entry == device::kLimitEntry) {
            continue;
        }
        ClickableLabel *label = m_entries[static_cast<std::size_t>(entry)];
        const device::Channel *channel = device::channelAtEntry(device, entry);
        if (channel == nullptr) {
            label->hide();
            continue;
        }
        label->setText(fromView(entryText(*channel).caption));
        label->setAccessibleName(label->text());
        label->show();
    }
    m_focus->keepTabStopShown({entry(1)});
}

void RegisterListPanel::markChosen(int index)
{
    for (int i = 0; i < device::kRegisterEntries; ++i) {
        // A screen reader says "chosen" after the name of the entry the view shows.
        m_entries[static_cast<std::size_t>(i)]->setAccessibleDescription(
            i == index ? QStringLiteral("chosen") : QString());
    }
    if (index >= 0 && index < device::kRegisterEntries) {
        m_focus->setTabStop(m_entries[static_cast<std::size_t>(index)]);
    }
}

QColor RegisterListPanel::entryColour(int index) const
{
    return (index >= 0 && index < device::kRegisterEntries)
               ? m_entries[static_cast<std::size_t>(index)]->textColour()
               : QColor();
}

void RegisterListPanel::setEntryColour(int index, const QColor &colour)
{
    if (index >= 0 && index < device::kRegisterEntries) {
        m_entries[static_cast<std::size_t>(index)]->setTextColour(colour);
    }
}

QColor RegisterListPanel::idleColour() const
{
    // The canvas's colour, not this panel's: its face is painted dark.
    const QWidget *canvas = parentWidget();
    return canvas ? canvas->palette().color(QPalette::Dark) : QColor(160, 160, 160);
}

} // namespace tq::ui
