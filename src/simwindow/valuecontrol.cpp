/*
 * Ties a slider, a number box and a Drifting check box to one value. The user's edits flow from
 * the slider through sliderMoved into the box, or from the box through boxChanged into the slider.
 * Either edit unticks Drifting and emits fixed. Bench values come in through showValue, which
 * blocks the widgets' signals, so only the user's actions emit signals. The slider works in whole
 * units of range.step, and sliderPosition converts between the two.
 */
#include "valuecontrol.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tq::simwindow {

ValueControl::ValueControl(const ValueRange &range, QWidget *parent)
    : QWidget(parent), m_range(range)
{
    m_slider = new QSlider(Qt::Horizontal, this);
    // Slider positions are whole steps of range.step: with a step of 0.01, 0.0..1.0 becomes
    // positions 0..100.
    m_slider->setRange(sliderPosition(range.sliderMin), sliderPosition(range.sliderMax));
    m_slider->setMinimumWidth(160);
    m_box = new QDoubleSpinBox(this);
    m_box->setRange(range.boxMin, range.boxMax);
    m_box->setDecimals(range.decimals);
    m_box->setSingleStep(range.step);
    m_box->setSuffix(range.suffix);
    m_drifting = new QCheckBox(QStringLiteral("Drifting"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_box);
    layout->addWidget(m_drifting);

    connect(m_slider, &QSlider::valueChanged, this, &ValueControl::sliderMoved);
    connect(m_box, &QDoubleSpinBox::valueChanged, this, &ValueControl::boxChanged);
    // Each user edit reaches one handler, and the handlers block the other widget, so a change
    // never loops back.
    connect(m_drifting, &QCheckBox::toggled, this, &ValueControl::driftingToggled);
}

void ValueControl::showValue(double value, bool drifting)
{
    const QSignalBlocker blockDrifting(m_drifting);
    m_drifting->setChecked(drifting);
    // Setting a box to the value it holds would still rewrite its text under the user's cursor.
    const double shown =
        std::round(value * std::pow(10.0, m_range.decimals)) / std::pow(10.0, m_range.decimals);
    if (shown != m_box->value()) {
        const QSignalBlocker blockBox(m_box);
        m_box->setValue(shown);
    }
    // A slider held down by the user is left alone, so the bench doesn't drag it back mid-drag.
    if (!m_slider->isSliderDown() && sliderPosition(value) != m_slider->value()) {
        const QSignalBlocker blockSlider(m_slider);
        m_slider->setValue(sliderPosition(value));
    }
}

int ValueControl::sliderPosition(double value) const
{
    // Nearest whole step: 1.2346 with a step of 0.001 gives lround(1234.6) = 1235.
    return static_cast<int>(std::lround(value / m_range.step));
}

void ValueControl::sliderMoved(int position)
{
    // Back from position to value: 1235 × 0.001 = 1.235.
    const double value = position * m_range.step;
    {
        // Blocked so that boxChanged doesn't run as well and emit fixed a second time.
        const QSignalBlocker blockBox(m_box);
        m_box->setValue(value);
    }
    markFixed();
    emit fixed(value);
}

void ValueControl::boxChanged(double value)
{
    {
        const QSignalBlocker blockSlider(m_slider);
        m_slider->setValue(sliderPosition(value));
    }
    markFixed();
    emit fixed(value);
}

void ValueControl::driftingToggled(bool drifting)
{
    // Unticking Drifting fixes the value the box shows now.
    if (drifting)
        emit driftingChosen();
    else
        emit fixed(m_box->value());
}

void ValueControl::markFixed()
{
    // Blocked so that driftingToggled doesn't emit fixed again for this same edit.
    const QSignalBlocker blockDrifting(m_drifting);
    m_drifting->setChecked(false);
}

} // namespace tq::simwindow
