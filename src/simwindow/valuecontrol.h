#pragma once

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QSlider;

namespace tq::simwindow {

// The ranges and steps of one value that can be fixed or left to drift.
struct ValueRange {
    double sliderMin = 0.0; // the slider's span, a part of the box's
    double sliderMax = 1.0;
    double boxMin = 0.0; // what the box takes
    double boxMax = 1.0;
    double step = 0.01; // the slider's step and the box's arrow step
    int decimals = 2;
    QString suffix; // the unit after the box's number, such as " V"
};

// A value of the bench as a slider, a number box and a "Drifting" check box. Moving the slider
// or changing the box fixes the value at once; ticking "Drifting" lets it drift, and while it
// drifts, showValue() makes both controls follow the live value.
class ValueControl : public QWidget {
    Q_OBJECT
public:
    ValueControl(const ValueRange &range, QWidget *parent = nullptr);

    // Shows the bench's value: the controls follow it while it drifts or when it differs from
    // what they show (a value clamped by the bench); a slider held by the mouse stays put.
    void showValue(double value, bool drifting);

    QSlider *slider() const { return m_slider; }
    QDoubleSpinBox *box() const { return m_box; }
    QCheckBox *driftingBox() const { return m_drifting; }

signals:
    // The user fixed the value.
    void fixed(double value);
    // The user let the value drift.
    void driftingChosen();

private:
    int sliderPosition(double value) const;
    void sliderMoved(int position);
    void boxChanged(double value);
    void driftingToggled(bool drifting);
    void markFixed();

    ValueRange m_range;
    QSlider *m_slider = nullptr;
    QDoubleSpinBox *m_box = nullptr;
    QCheckBox *m_drifting = nullptr;
};

} // namespace tq::simwindow
