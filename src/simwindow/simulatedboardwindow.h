#pragma once

#include "sim/bench.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tq::simwindow {

class Lamp;
class ValueControl;

// The "Simulated board" window: the live controls of the simulated board's bench (temperature,
// inputs, faults), what each chip last received on the bus with a lamp lit while the board is
// above that limit, and the latest bus events. It polls the bench, which has no signals.
class SimulatedBoardWindow : public QWidget {
    Q_OBJECT
public:
    // Rows the event list keeps; older rows go as new ones come in.
    static constexpr int kMaxEventRows = 500;
    // How often a shown window polls the bench, ms.
    static constexpr int kRefreshMs = 200;

    // Builds the window as a separate top-level window owned by owner.
    explicit SimulatedBoardWindow(sim::Bench &bench, QWidget *owner = nullptr);

    // Brings every control, lamp and the event list up to date with the bench.
    void refresh();

    ValueControl *temperatureControl() const { return m_temperature; }
    ValueControl *inputControl(sim::Input input) const;
    QCheckBox *boardAbsentBox() const { return m_boardAbsent; }
    QCheckBox *missingBox(sim::Chip chip) const { return m_missing[index(chip)]; }
    QDoubleSpinBox *noiseBox() const { return m_noise; }
    QCheckBox *readbackStuckBox() const { return m_readbackStuck; }
    // The chip's last received limit, as "code 153 (50 °C)" or "none yet".
    QLabel *limitLabel(sim::Chip chip) const { return m_limitLabels[index(chip)]; }
    Lamp *lamp(sim::Chip chip) const { return m_lamps[index(chip)]; }
    // The latest bus events, newest first.
    QListWidget *eventList() const { return m_events; }
    // Checked while the event list is paused.
    QPushButton *pauseButton() const { return m_pause; }
    QTimer &refreshTimer() { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static std::size_t index(sim::Chip chip) { return static_cast<std::size_t>(chip); }
    QWidget *buildTemperature();
    QWidget *buildInputs(sim::Chip chip);
    QWidget *buildFaults();
    QWidget *buildChipsHold();
    QWidget *buildEvents();
    QCheckBox *faultBox(const QString &text, const std::function<void(bool)> &set);
    void refreshFaults();
    void refreshChipsHold();
    void refreshEvents();
    void pauseToggled(bool paused);

    sim::Bench &m_bench;
    QTimer m_timer;
    ValueControl *m_temperature = nullptr;
    std::array<ValueControl *, std::size(sim::kInputs)> m_inputs{};
    QCheckBox *m_boardAbsent = nullptr;
    std::array<QCheckBox *, 3> m_missing{};
    QDoubleSpinBox *m_noise = nullptr;
    QCheckBox *m_readbackStuck = nullptr;
    std::array<QLabel *, 3> m_limitLabels{};
    std::array<Lamp *, 3> m_lamps{};
    QListWidget *m_events = nullptr;
    QPushButton *m_pause = nullptr;
    std::uint64_t m_nextEvent = 0; // the number of the first event not yet listed
};

} // namespace tq::simwindow
