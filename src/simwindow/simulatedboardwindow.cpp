/*
 * Builds a separate top-level window of controls over a sim::Bench and keeps them in step with it
 * by polling, since the bench sends no signals. The constructor lays out the groups that the build
 * methods return. Each build method creates widgets, keeps them in member pointers or in arrays
 * indexed by chip or input, and connects the user's edits straight to the bench's setters.
 * refresh() runs on a timer only while the window is shown, from showEvent to hideEvent. It writes
 * the bench's state back into the widgets with their signals blocked, so the display never echoes
 * back as a user change. The event list grows in batches from m_nextEvent, and it is skipped while
 * Pause is checked.
 */
#include "simulatedboardwindow.h"

#include "lamp.h"
#include "valuecontrol.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tq::simwindow {

using sim::Bench;
using sim::Chip;

namespace {

// Foreground of protocol-error rows in the event list.
const QColor kErrorRed(200, 0, 0);

// The box takes the layout over, and the caller adds the box to a parent layout, so both end up
// parented to the window once the layouts are installed.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

QString chipText(Chip chip)
{
    return QString::fromLatin1(sim::chipName(chip));
}

// Ticks a check box to show the bench's state without it counting as the user's choice.
void showChecked(QCheckBox *box, bool checked)
{
    // Without the blocker, toggled would reach the setter connected in faultBox and write the
    // bench's own value straight back into it.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

} // namespace

SimulatedBoardWindow::SimulatedBoardWindow(sim::Bench &bench, QWidget *owner)
    : QWidget(owner, Qt::Window), m_bench(bench)
{
    setObjectName(QStringLiteral("SimulatedBoardWindow"));
    setWindowTitle(QStringLiteral("Simulated board"));

    // Two columns: the controls on the left and the limits and events on the right, sharing the
    // width 3 to 2; the event list takes the right column's spare height.
    auto *left = new QVBoxLayout;
    left->addWidget(buildTemperature());
    left->addWidget(buildInputs(Chip::TQ3302));
    left->addWidget(buildInputs(Chip::TQ3303));
    left->addWidget(buildFaults());
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildChipsHold());
    right->addWidget(buildEvents(), 1);
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    // Only the interval is set here; showEvent starts the timer and hideEvent stops it, so a
    // hidden window never polls.
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &SimulatedBoardWindow::refresh);
    // Fills every widget from the bench once, so that nothing shows a default value before the
    // first show.
    refresh();
}

// Entries are set only by buildInputs, so an input whose chip was never passed to it reads as
// nullptr.
ValueControl *SimulatedBoardWindow::inputControl(sim::Input input) const
{
    return m_inputs[static_cast<std::size_t>(input)];
}

QWidget *SimulatedBoardWindow::buildTemperature()
{
    // In ValueRange order: the slider spans kOperatingMin..kOperatingMax while the box takes
    // kTemperatureMin..kTemperatureMax, both in 0.25 °C steps shown with two decimals.
    m_temperature =
        new ValueControl({Bench::kOperatingMin, Bench::kOperatingMax, Bench::kTemperatureMin,
                          Bench::kTemperatureMax, 0.25, 2, QStringLiteral(" °C")});
    m_temperature->setObjectName(QStringLiteral("temperature"));
    // ValueControl emits fixed and driftingChosen only for the user's own edits, so refresh()
    // never causes these writes to the bench.
    connect(m_temperature, &ValueControl::fixed, this,
            [this](double celsius) { m_bench.setTemperature(celsius); });
    connect(m_temperature, &ValueControl::driftingChosen, this,
            [this] { m_bench.setTemperatureDrifting(); });
    auto *layout = new QVBoxLayout;
    layout->addWidget(m_temperature);
    return group(QStringLiteral("Board temperature"), layout);
}

QWidget *SimulatedBoardWindow::buildInputs(Chip chip)
{
    auto *layout = new QFormLayout;
    // Walks every input and keeps only this chip's, so the rows follow kInputs order.
    for (sim::Input input : sim::kInputs) {
        if (sim::inputChip(input) != chip)
            continue;
        // Slider and box share the input range in 1 mV steps, so 1.234 V is slider position 1234.
        auto *control = new ValueControl({Bench::kInputMin, Bench::kInputMax, Bench::kInputMin,
                                          Bench::kInputMax, 0.001, 3, QStringLiteral(" V")});
        const QString name = QString::fromLatin1(sim::inputName(input));
        control->setObjectName(name);
        connect(control, &ValueControl::fixed, this,
                [this, input](double volts) { m_bench.setInput(input, volts); });
        connect(control, &ValueControl::driftingChosen, this,
                [this, input] { m_bench.setInputDrifting(input); });
        // Stored so that refresh() and inputControl() can reach this row.
        m_inputs[static_cast<std::size_t>(input)] = control;
        layout->addRow(name, control);
    }
    return group(chipText(chip) +
                     (chip == Chip::TQ3302 ? QStringLiteral(" inputs") : QStringLiteral(" input")),
                 layout);
}

QCheckBox *SimulatedBoardWindow::faultBox(const QString &text, const std::function<void(bool)> &set)
{
    auto *box = new QCheckBox(text);
    // toggled fires for clicks and for setChecked alike; refreshFaults goes through showChecked,
    // so only clicks reach set.
    connect(box, &QCheckBox::toggled, this, set);
    return box;
}

QWidget *SimulatedBoardWindow::buildFaults()
{
    auto *layout = new QGridLayout;
    // Row 0 holds the two board-wide faults, with the read-back box spanning columns 1 and 2.
    m_boardAbsent = faultBox(QStringLiteral("Board absent"),
                             [this](bool absent) { m_bench.setBoardAbsent(absent); });
    layout->addWidget(m_boardAbsent, 0, 0);
    m_readbackStuck = faultBox(QStringLiteral("Switch read-back stuck"),
                               [this](bool stuck) { m_bench.setReadbackStuck(stuck); });
    layout->addWidget(m_readbackStuck, 0, 1, 1, 2);
    for (Chip chip : sim::kBoardChips) {
        // Each chip's box goes in the grid column equal to its index, the same index that
        // m_missing uses.
        m_missing[index(chip)] =
            faultBox(chipText(chip) + QStringLiteral(" missing"),
                     [this, chip](bool missing) { m_bench.setChipMissing(chip, missing); });
        layout->addWidget(m_missing[index(chip)], 1, static_cast<int>(index(chip)));
    }
    m_noise = new QDoubleSpinBox;
    m_noise->setRange(0.0, Bench::kMaxNoiseMillivolts);
    m_noise->setDecimals(1);
    m_noise->setSuffix(QStringLiteral(" mV"));
    // Every arrow step or edit in the box goes to the bench at once.
    connect(m_noise, &QDoubleSpinBox::valueChanged, this,
            [this](double millivolts) { m_bench.setNoise(millivolts); });
    auto *noiseRow = new QHBoxLayout;
    noiseRow->addWidget(new QLabel(QStringLiteral("Noise on the inputs (rms):")));
    noiseRow->addWidget(m_noise);
    noiseRow->addStretch(1);
    // The noise row spans all three grid columns, under the chip boxes.
    layout->addLayout(noiseRow, 2, 0, 1, 3);
    return group(QStringLiteral("Faults"), layout);
}

QWidget *SimulatedBoardWindow::buildChipsHold()
{
    auto *layout = new QGridLayout;
    for (Chip chip : sim::kBoardChips) {
        // One row per chip at its index: the name, the limit label and the lamp.
        const int row = static_cast<int>(index(chip));
        m_limitLabels[index(chip)] = new QLabel;
        m_lamps[index(chip)] = new Lamp;
        m_lamps[index(chip)]->setToolTip(
            QStringLiteral("Lit while the board temperature is above this limit"));
        layout->addWidget(new QLabel(chipText(chip)), row, 0);
        layout->addWidget(m_limitLabels[index(chip)], row, 1);
        layout->addWidget(m_lamps[index(chip)], row, 2);
    }
    // Column 1 takes the spare width, which keeps the lamps in a narrow last column.
    layout->setColumnStretch(1, 1);
    return group(QStringLiteral("Over-temperature limit each chip holds"), layout);
}

QWidget *SimulatedBoardWindow::buildEvents()
{
    m_events = new QListWidget;
    // Lets the list size its rows without measuring each one.
    m_events->setUniformItemSizes(true);
    // Wide enough for the longest line of a read, such as the TQ3302's at full scale.
    m_events->setMinimumWidth(
        m_events->fontMetrics().horizontalAdvance(
            QStringLiteral("0000000  ") +
            QString::fromStdString(Bench::describe(
                {sim::BoardEvent::Kind::ChannelRead, 0, Chip::TQ3302, 7, 1023, {}}))) +
        m_events->verticalScrollBar()->sizeHint().width() + 2 * m_events->frameWidth() + 8);
    m_pause = new QPushButton(QStringLiteral("Pause"));
    m_pause->setCheckable(true);
    // Checked means paused; pauseToggled relabels the button and catches up on resume.
    connect(m_pause, &QPushButton::toggled, this, &SimulatedBoardWindow::pauseToggled);
    auto *layout = new QVBoxLayout;
    layout->addWidget(m_events, 1);
    layout->addWidget(m_pause, 0, Qt::AlignRight);
    return group(QStringLiteral("Bus events, newest first"), layout);
}

void SimulatedBoardWindow::refresh()
{
    // Controls come first, then faults and limits; only the event list is skipped while paused,
    // and m_nextEvent stays put then, so the next unpaused call starts where the list stopped.
    m_temperature->showValue(m_bench.temperature(), m_bench.temperatureDrifting());
    for (sim::Input input : sim::kInputs)
        inputControl(input)->showValue(m_bench.input(input), m_bench.inputDrifting(input));
    refreshFaults();
    refreshChipsHold();
    if (!m_pause->isChecked())
        refreshEvents();
}

void SimulatedBoardWindow::refreshFaults()
{
    showChecked(m_boardAbsent, m_bench.boardAbsent());
    showChecked(m_readbackStuck, m_bench.readbackStuck());
    for (Chip chip : sim::kBoardChips)
        showChecked(m_missing[index(chip)], m_bench.chipMissing(chip));
    // The box is written only when its value differs and the user isn't in it, so typing isn't
    // overwritten; the blocker keeps the write from going back to setNoise.
    if (m_noise->value() != m_bench.noise() && !m_noise->hasFocus()) {
        const QSignalBlocker blocker(m_noise);
        m_noise->setValue(m_bench.noise());
    }
}

void SimulatedBoardWindow::refreshChipsHold()
{
    for (Chip chip : sim::kBoardChips) {
        // An empty optional means the chip has received no limit yet.
        const std::optional<int> code = m_bench.limitCode(chip);
        m_limitLabels[index(chip)]->setText(
            code ? QStringLiteral("code %1 (%2 °C)").arg(*code).arg(Bench::limitCelsius(*code))
                 : QStringLiteral("none yet"));
        m_lamps[index(chip)]->setLit(m_bench.overLimit(chip));
    }
}

void SimulatedBoardWindow::refreshEvents()
{
    const std::vector<sim::NumberedEvent> events =
        m_bench.eventsSince(m_nextEvent, static_cast<std::size_t>(kMaxEventRows));
    // Moves past everything the bench has counted, whether or not all of it came back in this
    // batch, so the next call asks only for later events.
    m_nextEvent = m_bench.eventCount();
    // Nothing new, so the list is left alone, updates included.
    if (events.empty())
        return;
    // Updates stay off during the batch, so the list repaints once, at the end.
    m_events->setUpdatesEnabled(false);
    // A full batch would push every old row out anyway, so the list is cleared first.
    if (events.size() >= static_cast<std::size_t>(kMaxEventRows))
        m_events->clear();
    for (const sim::NumberedEvent &numbered : events) {
        auto *item =
            new QListWidgetItem(QStringLiteral("%1  %2")
                                    .arg(numbered.number)
                                    .arg(QString::fromStdString(Bench::describe(numbered.event))));
        // Protocol errors stand out in red, with the whole line as a tooltip for when it is wider
        // than the list.
        if (numbered.event.kind == sim::BoardEvent::Kind::ProtocolError) {
            item->setForeground(kErrorRed);
            item->setToolTip(item->text());
        }
        // Each event goes in at row 0, so the batch's last element ends on top; events in
        // ascending number order therefore read newest first.
        m_events->insertItem(0, item);
    }
    // Trims the oldest rows from the bottom; takeItem gives the item up, so it is deleted here.
    while (m_events->count() > kMaxEventRows)
        delete m_events->takeItem(m_events->count() - 1);
    m_events->setUpdatesEnabled(true);
}

void SimulatedBoardWindow::pauseToggled(bool paused)
{
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    // Resuming lists at once what came in during the pause, without waiting for the next tick.
    if (!paused)
        refreshEvents();
}

void SimulatedBoardWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Refreshing before the timer starts shows the bench's current state at once, not kRefreshMs
    // later.
    refresh();
    m_timer.start();
}

void SimulatedBoardWindow::hideEvent(QHideEvent *event)
{
    // Polling stops while the window is hidden; showEvent refreshes and restarts it.
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace tq::simwindow
