#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QPainter;

namespace tq::widgets {

struct GaugeGeometry;

// A vertical linear gauge: a scale with its unit on top, the shown value as a filled bar (or a
// needle) beside it, a caption box underneath, and numbered pointers on the scale that the user
// drags with the mouse (or moves with the arrow keys). Only a press on a pointer itself takes it;
// a press elsewhere on the scale moves nothing. A drag makes the dragged pointer the current one
// and raises pointerMoved at every change of its value and pointerReleased when the button is
// let go after it has moved. While a pointer is dragged, a readout beside the gauge at the
// pointer's height says its value; it goes when the button is let go. A gauge takes the
// keyboard focus (by Tab or a click) once it has a pointer; without one it only shows values.
class LinearGauge : public QWidget {
    Q_OBJECT
public:
    enum class ValueStyle { Needle = 0, Bar = 1 };

    explicit LinearGauge(QWidget *parent = nullptr);
    ~LinearGauge() override;

    // The values at the bottom and the top of the scale.
    void setScaleRange(double minimum, double maximum);
    double scaleMinimum() const { return m_minimum; }
    double scaleMaximum() const { return m_maximum; }
    // The unit written above the scale ("°C").
    void setUnit(const QString &unit);

    // The shown value.
    void setValue(double value);
    double value() const { return m_value; }
    // How the shown value is drawn.
    void setValueStyle(ValueStyle style);
    ValueStyle valueStyle() const { return m_valueStyle; }
    // The caption under the scale.
    void setCaption(const QString &text);
    QString caption() const { return m_caption; }
    // Marks the gauge as alarmed (the tube outlined in red), such as a value above a limit.
    void setAlarm(bool on);
    bool alarm() const { return m_alarm; }

    // Adds (or recolours) pointer number, which the user can then drag; its value starts at the
    // bottom of the scale.
    void addPointer(int number, const QColor &color, const QString &label);
    // True when the gauge has pointer number.
    bool hasPointer(int number) const { return m_pointers.count(number) != 0; }
    // The pointer that pointerValue and setPointerValue address; dragging a pointer makes it
    // current.
    void setCurrentPointer(int number);
    int currentPointer() const { return m_currentPointer; }
    // Value of the current pointer; 0 when the gauge has no pointer of that number.
    double pointerValue() const;
    // Sets the value of the current pointer (kept as written; drawn at the scale's end when
    // beyond it); ignored when the gauge has no pointer of that number.
    void setPointerValue(double value);
    // The step that dragged pointer values snap to; 0 moves them freely (one pixel's worth).
    void setPointerStep(double step);
    double pointerStep() const { return m_pointerStep; }
    // How the drag readout writes a pointer's value; by default with one decimal and the unit.
    void setReadoutFormat(std::function<QString(double)> format);
    // The drag readout: a label beside the gauge (in the gauge's parent, over its neighbours),
    // shown only while a pointer is dragged; nullptr before the first drag.
    QLabel *pointerReadout() const { return m_readout; }

    // The scale's track in widget coordinates: the top edge is the scale's maximum, the bottom
    // edge its minimum.
    QRectF scaleRect() const;
    // The scale value at widget height y (not clamped).
    double valueAt(double y) const;
    // The widget height of a scale value.
    double yForValue(double value) const;

    // Draws the still panel (bezel, unit, tube, alarm outline, scale) from a picture that is
    // kept until the size, pixel ratio, scale, unit or alarm changes (the default), or draws
    // it anew at every paint. The pixels are the same either way.
    void setPanelCached(bool cached);

signals:
    // First kind: the user has let go of a pointer after moving it (or has pressed an arrow key).
    void pointerReleased();
    // Second kind: the user is moving a pointer and its value has changed.
    void pointerMoved();
    // The mouse moved over the gauge.
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Pointer {
        double value = 0.0;
        QColor color;
        QString label;
    };

    // The value a pointer dragged to widget height y takes: within the scale, snapped.
    double dragValue(double y) const;
    // Sets a pointer's value and raises pointerMoved; false when the value stays as it was.
    bool movePointer(int number, double value);
    // Moves the dragged pointer with the mouse, now at widget height y.
    void dragTo(double y);
    // The pointer whose wedge or line lies under pos (the nearest when several do); 0 for none.
    int pointerAt(const QPointF &pos) const;
    // Shows the readout of the dragged pointer beside it, or hides it when nothing is dragged.
    void updateReadout();
    // The layers of the still panel: all, those under the shown value, the scale over it.
    enum class StaticLayers { All, UpToAlarm, Scale };
    // What the cached panel was drawn for.
    struct PanelKey {
        QSize size;
        qreal ratio = 1.0;
        double minimum = 0.0;
        double maximum = 0.0;
        QString unit;
        bool alarm = false;
        bool operator==(const PanelKey &) const = default;
    };
    // Draws layers of the still panel.
    void paintStaticPart(QPainter &p, const QRect &r, const GaugeGeometry &g,
                         StaticLayers layers) const;
    // Draws the still panel from its picture, drawing the picture first when it is out of date.
    void paintCachedPanel(QPainter &p, const QRect &r, const GaugeGeometry &g);
    // The parts of a repaint: the shown value in the tube, the scale beside it, the pointers
    // and the caption.
    void paintShownValue(QPainter &p, const QRectF &track) const;
    void paintScale(QPainter &p, const QRectF &track, const QRect &labels) const;
    void paintPointers(QPainter &p, const QRectF &track) const;
    void paintCaption(QPainter &p, const QRect &caption) const;

    double m_minimum = -55.0;
    double m_maximum = 125.0;
    QString m_unit = QStringLiteral("\u00B0C");
    double m_value = 0.0;
    ValueStyle m_valueStyle = ValueStyle::Bar;
    bool m_alarm = false;
    QString m_caption;
    std::map<int, Pointer> m_pointers;
    int m_currentPointer = 1;
    double m_pointerStep = 0.0;
    bool m_dragging = false;
    int m_dragPointer = 0;
    double m_pressY = 0.0;     // mouse height at the press
    double m_grabOffset = 0.0; // pointer height minus mouse height at the press
    bool m_dragMoved = false;  // the dragged pointer's value has changed since the press
    std::function<QString(double)> m_readoutFormat;
    QPointer<QLabel> m_readout; // the parent may delete it first
    bool m_panelCached = true;
    QImage m_panel; // the still panel as last drawn, for m_panelKey
    PanelKey m_panelKey;
};

} // namespace tq::widgets
