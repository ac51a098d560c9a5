/*
 * Draws a vertical gauge and lets the user drag numbered pointers along its scale. geometryOf
 * splits the widget rectangle into unit row, tube, label column and caption box; painting, hit
 * testing and the value-to-height conversions all recompute it from rect(), so they always share
 * one layout. paintEvent lays down the still panel (from an image kept by PanelKey, or drawn
 * anew), then the shown value, the pointers, the caption and the focus frame. Press, move and
 * release run a drag through pointerAt, dragTo and movePointer, which raise pointerMoved at each
 * change and pointerReleased at the end; the arrow keys move the current pointer by steps.
 */
#include "lineargauge.h"

#include "axisscale.h"
#include "focusframe.h"
#include "fonts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tq::widgets {

// Where the parts of the gauge lie in a widget rectangle.
struct GaugeGeometry {
    QRect unitRow;
    QRectF track;
    // The column the right-aligned tick labels are drawn into, left of the ticks and the tube.
    QRect labels;
    QRect caption;
};

namespace {

// Inset of every part from the widget's edge, pixels.
constexpr int kBezel = 3;
// Tick lengths, drawn leftwards from just left of the tube.
constexpr int kTickMajor = 6;
constexpr int kTickMinor = 3;
constexpr int kTrackWidth = 11;
// The pointer wedge: its width out from the tube and half its height.
constexpr int kPointerLength = 11;
constexpr int kPointerHalf = 6;
// How far beside a pointer's wedge a press still takes the pointer, pixels.
constexpr int kGrabMargin = 3;
// The squares at the panel's corners where its rounded edge lets the background show through.
constexpr int kCornerSize = 5;

// Lays the parts out from the top down: the unit row under the bezel and the caption box at the
// bottom, with the track between them keeping half a label height clear at each end, so the top
// and bottom labels, centred on their ticks, stay inside. The block of label column, gap, major
// tick, tube and wedge is centred across but kept at least kBezel + 1 from the left; a
// 100-pixel-wide widget with a 60-pixel block puts it 20 pixels in. Heights are at least 1, so
// valueAt and yForValue never divide by zero.
GaugeGeometry geometryOf(const QRect &r)
{
    GaugeGeometry g;
    const QFontMetrics unit(plotFont(7.5, true));
    const QFontMetrics label(plotFont(7.0));
    const QFontMetrics caption(plotFont(8.0, true));
    g.unitRow =
        QRect(r.left() + kBezel, r.top() + kBezel + 1, r.width() - 2 * kBezel, unit.height());
    const int captionHeight = caption.height() + 6;
    // Width 0 at first, then the right edge set directly, so the box spans the widget less the
    // bezel and 2 pixels on each side.
    g.caption = QRect(r.left() + kBezel + 2, r.bottom() - kBezel - captionHeight, 0, captionHeight);
    g.caption.setRight(r.right() - kBezel - 2);
    const int top = g.unitRow.bottom() + label.height() / 2 + 3;
    const int bottom = g.caption.top() - label.height() / 2 - 4;
    // The label column is as wide as the text "-100" in the label font.
    const int labelWidth = label.horizontalAdvance(QStringLiteral("-100"));
    const int content = labelWidth + 2 + kTickMajor + kTrackWidth + kPointerLength;
    const int left = r.left() + std::max(kBezel + 1, (r.width() - content) / 2);
    g.labels = QRect(left, top, labelWidth, std::max(bottom - top, 1));
    g.track =
        QRectF(left + labelWidth + 2 + kTickMajor, top, kTrackWidth, std::max(bottom - top, 1));
    return g;
}

// Brushed panel with a bevelled edge.
void paintPanel(QPainter &p, const QRect &r)
{
    QLinearGradient panel(r.topLeft(), r.topRight());
    panel.setColorAt(0.0, QColor(214, 218, 226));
    panel.setColorAt(0.45, QColor(242, 244, 248));
    panel.setColorAt(1.0, QColor(204, 208, 218));
    p.setPen(QPen(QColor(120, 126, 140), 1.0));
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 180), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}

// The glass tube the value is shown in.
void paintTube(QPainter &p, const QRectF &track)
{
    QLinearGradient glass(track.topLeft(), track.topRight());
    glass.setColorAt(0.0, QColor(205, 210, 220));
    glass.setColorAt(0.35, QColor(255, 255, 255));
    glass.setColorAt(1.0, QColor(215, 220, 230));
    p.setPen(QPen(QColor(110, 116, 130), 1.0));
    p.setBrush(glass);
    p.drawRoundedRect(track.adjusted(-0.5, -2.5, 0.5, 2.5), 3, 3);
}

// A red outline round the tube: the temperature stands above the limit written.
void paintAlarm(QPainter &p, const QRectF &track)
{
    // Drawn 2 pixels outside the tube's outline on every side.
    p.setPen(QPen(QColor(230, 0, 0), 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-2.5, -4.5, 2.5, 4.5), 4, 4);
}

// The panel's four corner squares: everywhere else the panel covers the background whole.
QRegion cornersOf(const QRect &r)
{
    // The right and bottom squares start kCornerSize - 1 before the inclusive right and bottom
    // edges, so each one ends on the edge.
    QRegion corners;
    const QSize square(kCornerSize, kCornerSize);
    corners += QRect(r.topLeft(), square);
    corners += QRect(QPoint(r.right() - kCornerSize + 1, r.top()), square);
    corners += QRect(QPoint(r.left(), r.bottom() - kCornerSize + 1), square);
    corners += QRect(QPoint(r.right() - kCornerSize + 1, r.bottom() - kCornerSize + 1), square);
    return corners;
}

// The pixel ratio of what a painter really paints on (a widget's painter paints on its window's
// backing store, or on whatever the widget is rendered into).
qreal targetPixelRatio(const QPainter &p, const QWidget &widget)
{
    // Falls back to the widget's own ratio when the painter has no engine or device.
    const QPaintEngine *engine = p.paintEngine();
    return engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatio()
                                           : widget.devicePixelRatioF();
}

} // namespace

LinearGauge::LinearGauge(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking makes Qt deliver moves without a button held, so mouseMoved is raised on
    // every move over the gauge.
    setMouseTracking(true);
    // Only a pointer takes keys: a gauge without one is no stop of the Tab chain.
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(48, 120);
}

LinearGauge::~LinearGauge()
{
    // The readout lives in the parent, which outlives the gauge.
    delete m_readout.data();
}

// An empty function leaves updateReadout writing its default text.
void LinearGauge::setReadoutFormat(std::function<QString(double)> format)
{
    m_readoutFormat = std::move(format);
}

// Called at the press, at each drag step and at the release; m_dragging decides between placing
// and showing the label and hiding it. The label is made anew when there is none (never made, or
// already deleted by its parent, which the QPointer reports as null) or when the gauge has been
// moved to another parent, so that it always lives in the current host.
void LinearGauge::updateReadout()
{
    if (!m_dragging) {
        if (m_readout != nullptr)
            m_readout->hide();
        return;
    }
    // Beside the gauge in its parent, so that it needs none of the gauge's narrow face; a gauge
    // on its own shows it inside.
    QWidget *host = parentWidget() != nullptr ? parentWidget() : this;
    if (m_readout == nullptr || m_readout->parentWidget() != host) {
        delete m_readout;
        m_readout = new QLabel(host);
        m_readout->setObjectName(QStringLiteral("pointer_readout"));
        m_readout->setFont(plotFont(8.0, true));
        m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const Pointer &pointer = m_pointers.at(m_dragPointer);
    const QString text = m_readoutFormat
                             ? m_readoutFormat(pointer.value)
                             : QString::number(pointer.value, 'f', 1) + QLatin1Char(' ') + m_unit;
    m_readout->setText(text);
    m_readout->setStyleSheet(QStringLiteral("QLabel { background: #fffff4; color: #141928; "
                                            "border: 1px solid %1; padding: 1px 3px; }")
                                 .arg(pointer.color.name()));
    m_readout->adjustSize();
    const double y = yForValue(std::clamp(pointer.value, m_minimum, m_maximum));
    // With the parent as host, the start point is in parent coordinates and already includes the
    // gauge's top, so adding y places the label at the pointer: a gauge at (100, 40) gives x 147 +
    // 3 = 150, and with y 60 and a label 20 high, the label's top lands at 40 + 60 - 10 = 90.
    QPoint at = host == this ? QPoint(static_cast<int>(scaleRect().right()) + kPointerLength + 2, 0)
                             : geometry().topRight() + QPoint(3, 0);
    at.ry() += static_cast<int>(std::lround(y)) - m_readout->height() / 2;
    // Kept inside the host; on the gauge's left when its right has no room.
    if (host != this && at.x() + m_readout->width() > host->width())
        at.setX(geometry().left() - 3 - m_readout->width());
    // The upper bound is kept at 0 or more, because std::clamp needs its lower bound no greater
    // than its upper one; a label larger than its host is put at 0.
    at.setX(std::clamp(at.x(), 0, std::max(0, host->width() - m_readout->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, host->height() - m_readout->height())));
    m_readout->move(at);
    m_readout->show();
    m_readout->raise();
}

void LinearGauge::setScaleRange(double minimum, double maximum)
{
    // Non-finite, empty or reversed ranges leave the old range in place, which keeps maximum -
    // minimum positive for the divisions in valueAt, yForValue and paintScale. Pointer values are
    // left as they are, even outside the new range.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum <= minimum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void LinearGauge::setUnit(const QString &unit)
{
    m_unit = unit;
    update();
}

void LinearGauge::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    // Only the tube shows the value.
    update(geometryOf(rect()).track.adjusted(-1, -3, 1, 3).toAlignedRect());
}

void LinearGauge::setValueStyle(ValueStyle style)
{
    if (style == m_valueStyle)
        return;
    m_valueStyle = style;
    update();
}

void LinearGauge::setAlarm(bool on)
{
    if (on == m_alarm)
        return;
    m_alarm = on;
    update();
}

void LinearGauge::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    update(geometryOf(rect()).caption);
}

void LinearGauge::addPointer(int number, const QColor &color, const QString &label)
{
    // operator[] makes a missing pointer with an invalid QColor, which is how a new pointer is
    // told from one added before: only a new one is set to the bottom of the scale, and adding it
    // again keeps its value.
    Pointer &p = m_pointers[number];
    if (p.color == QColor())
        p.value = m_minimum;
    p.color = color;
    p.label = label;
    // From now on, Tab and clicks give the gauge focus, so the keys reach the pointers.
    setFocusPolicy(Qt::StrongFocus);
    update();
}

void LinearGauge::setCurrentPointer(int number)
{
    // The number is not checked here; pointerValue and setPointerValue treat an unknown number as
    // no pointer.
    m_currentPointer = number;
}

double LinearGauge::pointerValue() const
{
    const auto it = m_pointers.find(m_currentPointer);
    return it == m_pointers.end() ? 0.0 : it->second.value;
}

// Unlike movePointer, this raises no signal.
void LinearGauge::setPointerValue(double value)
{
    const auto it = m_pointers.find(m_currentPointer);
    if (it == m_pointers.end() || it->second.value == value)
        return;
    it->second.value = value;
    update();
}

void LinearGauge::setPointerStep(double step)
{
    // A step that is non-finite, zero or negative becomes 0, which means free movement.
    m_pointerStep = std::isfinite(step) && step > 0.0 ? step : 0.0;
}

QRectF LinearGauge::scaleRect() const
{
    return geometryOf(rect()).track;
}

// A linear map with the track's top at the maximum. With the default range -55 to 125 and a track
// from y 20 with height 180: y 20 gives 125, y 200 gives -55, and y 110 gives 125 - 0.5 × 180 =
// 35.
double LinearGauge::valueAt(double y) const
{
    const QRectF track = scaleRect();
    return m_maximum - (y - track.top()) / track.height() * (m_maximum - m_minimum);
}

// The inverse of valueAt: with the same track, 35 gives 20 + (90 / 180) × 180 = 110.
double LinearGauge::yForValue(double value) const
{
    const QRectF track = scaleRect();
    return track.top() + (m_maximum - value) / (m_maximum - m_minimum) * track.height();
}

double LinearGauge::dragValue(double y) const
{
    // Clamped before snapping, and again after, because rounding can step past an end that is not
    // a multiple of the step. With step 10 and range -55 to 125, 123 snaps to 120, but -55 rounds
    // (-5.5 away from zero) to -60 and is clamped back to -55.
    double v = std::clamp(valueAt(y), m_minimum, m_maximum);
    if (m_pointerStep > 0.0)
        v = std::clamp(std::round(v / m_pointerStep) * m_pointerStep, m_minimum, m_maximum);
    return v;
}

// Shared by dragging and the keys; the result tells dragTo whether the drag has changed anything.
bool LinearGauge::movePointer(int number, double value)
{
    auto it = m_pointers.find(number);
    if (it == m_pointers.end() || it->second.value == value)
        return false;
    it->second.value = value;
    update();
    emit pointerMoved();
    return true;
}

int LinearGauge::pointerAt(const QPointF &pos) const
{
    const QRectF track = scaleRect();
    // The band across runs from kGrabMargin left of the tube to kGrabMargin past the tip of the
    // wedge.
    if (pos.x() < track.left() - kGrabMargin ||
        pos.x() > track.right() + 1 + kPointerLength + kGrabMargin) {
        return 0;
    }
    int best = 0;
    // Vertically, a pointer counts within half a wedge plus the margin of its drawn (clamped)
    // height. Because of <=, a tie goes to the pointer later in the map, that is, the higher
    // number.
    double distance = kPointerHalf + kGrabMargin;
    for (const auto &[number, pointer] : m_pointers) {
        const double d =
            std::fabs(yForValue(std::clamp(pointer.value, m_minimum, m_maximum)) - pos.y());
        if (d <= distance) {
            distance = d;
            best = number;
        }
    }
    return best;
}

void LinearGauge::dragTo(double y)
{
    // Until the mouse leaves the height it was pressed at, the pointer keeps its exact value.
    if (!m_dragMoved && y == m_pressY)
        return;
    // The target height is the mouse's height plus the grab offset: a pointer pressed 4 pixels
    // below its line stays 4 pixels above the mouse. Once the value has changed, m_dragMoved stays
    // set for the rest of the drag.
    m_dragMoved |= movePointer(m_dragPointer, dragValue(y + m_grabOffset));
    updateReadout();
}

void LinearGauge::mousePressEvent(QMouseEvent *event)
{
    // Buttons other than the left one never grab a pointer.
    const int grabbed = event->button() == Qt::LeftButton ? pointerAt(event->position()) : 0;
    if (grabbed == 0) {
        // Only the pointer itself is taken: a press anywhere else on the scale moves nothing.
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragPointer = grabbed;
    m_currentPointer = grabbed;
    // The pointer keeps its place under the mouse: it moves by as much as the mouse does.
    const double shown = std::clamp(m_pointers.at(grabbed).value, m_minimum, m_maximum);
    m_pressY = event->position().y();
    m_grabOffset = yForValue(shown) - m_pressY;
    // Cleared at every press, so a press and release with no change raises no pointerReleased.
    m_dragMoved = false;
    updateReadout();
    // Repaints the grabbed wedge in its lighter, active colour.
    update();
}

void LinearGauge::mouseMoveEvent(QMouseEvent *event)
{
    // Raised for every move, during a drag as well.
    emit mouseMoved();
    if (m_dragging)
        dragTo(event->position().y());
}

void LinearGauge::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A last step at the release height, in case no move event reported it.
    dragTo(event->position().y());
    // Cleared before updateReadout, so the readout is hidden, and before the repaint, so the wedge
    // returns to its normal colour.
    m_dragging = false;
    updateReadout();
    update();
    // A pointer pressed and let go without moving is no change of its value.
    if (m_dragMoved)
        emit pointerReleased();
}

void LinearGauge::keyPressEvent(QKeyEvent *event)
{
    const auto it = m_pointers.find(m_currentPointer);
    // Up and Down move one step and Page Up and Page Down ten; without a snap step, one step is
    // 1.0. With step 0.5, a pointer at 124.8 and Page Up gives 124.8 + 5, clamped to 125.
    const double step = m_pointerStep > 0.0 ? m_pointerStep : 1.0;
    double delta = 0.0;
    switch (event->key()) {
    case Qt::Key_Up:
        delta = step;
        break;
    case Qt::Key_Down:
        delta = -step;
        break;
    case Qt::Key_PageUp:
        delta = 10.0 * step;
        break;
    case Qt::Key_PageDown:
        delta = -10.0 * step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A handled key with no current pointer is used up without doing anything.
    if (it == m_pointers.end())
        return;
    // The move starts from the drawn (clamped) value, so a pointer set beyond the range moves from
    // the end it is shown at.
    const double from = std::clamp(it->second.value, m_minimum, m_maximum);
    movePointer(m_currentPointer, std::clamp(from + delta, m_minimum, m_maximum));
    // Raised after every handled key, even when the value was already at the end and did not
    // change.
    emit pointerReleased();
}

void LinearGauge::setPanelCached(bool cached)
{
    m_panelCached = cached;
    // The picture is dropped, so the next cached paint draws it afresh.
    m_panel = QImage();
    update();
}

void LinearGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect r = rect();
    const GaugeGeometry g = geometryOf(r);
    if (m_panelCached) {
        paintCachedPanel(p, r, g);
    } else {
        // The whole gauge anew, in the order the layers overlap.
        paintStaticPart(p, r, g, StaticLayers::UpToAlarm);
        paintShownValue(p, g.track);
        paintStaticPart(p, r, g, StaticLayers::Scale);
    }
    // The moving parts: none of them overlaps the scale, so each lies over the panel as it
    // would had the scale been drawn after it.
    if (m_panelCached)
        paintShownValue(p, g.track);
    paintPointers(p, g.track);
    paintCaption(p, g.caption);
    // Drawn last, so the focus frame lies over everything else.
    if (hasFocus())
        drawFocusFrame(p, r, *this);
}

void LinearGauge::paintStaticPart(QPainter &p, const QRect &r, const GaugeGeometry &g,
                                  StaticLayers layers) const
{
    // UpToAlarm draws the panel, unit, tube and alarm outline; Scale draws only the ticks and
    // labels; All draws both.
    if (layers != StaticLayers::Scale) {
        paintPanel(p, r);
        p.setPen(QColor(30, 40, 70));
        p.setFont(plotFont(7.5, true));
        p.drawText(g.unitRow, Qt::AlignCenter, m_unit);
        paintTube(p, g.track);
        if (m_alarm)
            paintAlarm(p, g.track);
    }
    if (layers != StaticLayers::UpToAlarm)
        paintScale(p, g.track, g.labels);
}

void LinearGauge::paintCachedPanel(QPainter &p, const QRect &r, const GaugeGeometry &g)
{
    const qreal ratio = targetPixelRatio(p, *this);
    const PanelKey key{r.size(), ratio, m_minimum, m_maximum, m_unit, m_alarm};
    // The key holds every input of the still panel, so a change to any of them redraws the picture
    // on the next paint.
    if (m_panel.isNull() || !(key == m_panelKey)) {
        // The image is in device pixels and carries the ratio: 48 × 120 at ratio 2 gives a 96 ×
        // 240 image that drawImage lays over 48 × 120 logical pixels.
        m_panel = QImage((QSizeF(r.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_panel.setDevicePixelRatio(ratio);
        m_panel.fill(Qt::transparent);
        QPainter cache(&m_panel);
        cache.setRenderHint(QPainter::Antialiasing, true);
        paintStaticPart(cache, r, g, StaticLayers::All);
        m_panelKey = key;
    }
    // The picture is opaque but for the rounded corners, whose edge pixels blend with the
    // background: those are drawn straight onto it, so that they blend exactly as ever.
    const QRegion corners = cornersOf(r);
    p.save();
    p.setClipRegion(QRegion(r).subtracted(corners), Qt::IntersectClip);
    p.drawImage(r.topLeft(), m_panel);
    p.restore();
    p.save();
    p.setClipRegion(corners, Qt::IntersectClip);
    paintPanel(p, r);
    p.restore();
}

// A non-finite value draws nothing. A value outside the range is drawn at the end it passed. The
// bar runs from the value's height to 1.5 pixels below the track, 2 pixels in from each side.
void LinearGauge::paintShownValue(QPainter &p, const QRectF &track) const
{
    if (!std::isfinite(m_value))
        return;
    const double y = yForValue(std::clamp(m_value, m_minimum, m_maximum));
    if (m_valueStyle == ValueStyle::Bar) {
        QLinearGradient fill(track.topLeft(), track.topRight());
        fill.setColorAt(0.0, QColor(170, 20, 25));
        fill.setColorAt(0.4, QColor(240, 80, 70));
        fill.setColorAt(1.0, QColor(160, 15, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(QRectF(track.left() + 2, y, track.width() - 4, track.bottom() - y + 1.5));
    } else {
        p.setPen(QPen(QColor(190, 20, 30), 2.0));
        p.drawLine(QPointF(track.left() + 1, y), QPointF(track.right() - 1, y));
    }
}

// Labelled major ticks, minor ticks between.
void LinearGauge::paintScale(QPainter &p, const QRectF &track, const QRect &labels) const
{
    const QFont labelFont = plotFont(7.0);
    const QFontMetrics labelMetrics(labelFont);
    const double span = m_maximum - m_minimum;
    // Fits as many labels as the track height allows at a label height plus 6 each, with at least
    // 2.
    const int targets = std::max(2, static_cast<int>(track.height() / (labelMetrics.height() + 6)));
    const double major = niceStep(span / targets);
    // A quarter of the major step when that step is a multiple of 5 and at least 5, otherwise
    // half: major 20 gives minor 5, and major 2 gives minor 1.
    const double minor =
        major /
        (std::fabs(major / 5.0 - std::round(major / 5.0)) < 1e-9 && major >= 5.0 ? 4.0 : 2.0);
    p.setFont(labelFont);
    QLocale locale;
    // Without group separators, 1000 is written "1000".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double tickX = track.left() - 1;
    // The first minor tick at or above the minimum: for -55 with minor 5 this is ceil(-11 - 1e-9)
    // = -11, so the first tick is at -55. The loop stops past the maximum (with 1e-9 tolerance) or
    // after 401 ticks.
    const double firstMinor = std::ceil(m_minimum / minor - 1e-9);
    for (int i = 0; i <= 400; ++i) {
        const double v = (firstMinor + i) * minor;
        if (v > m_maximum + 1e-9)
            break;
        const double y = yForValue(v);
        const bool isMajor = std::fabs(v / major - std::round(v / major)) < 1e-6;
        p.setPen(QPen(QColor(40, 45, 60), isMajor ? 1.2 : 0.8));
        p.drawLine(QPointF(tickX - (isMajor ? kTickMajor : kTickMinor), y), QPointF(tickX, y));
        if (isMajor) {
            // Rounded to a whole multiple of the major step, so the drift in (firstMinor + i) ×
            // minor does not reach the text.
            const QString text = locale.toString(std::round(v / major) * major, 'g', 6);
            const QRectF box(labels.left() - 4, y - labelMetrics.height() / 2.0, labels.width() + 2,
                             labelMetrics.height());
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
}

// A wedge beside the tube pointing at each pointer's value, with a hairline across it.
void LinearGauge::paintPointers(QPainter &p, const QRectF &track) const
{
    // Drawn in pointer-number order, so higher numbers lie over lower ones where they overlap; the
    // wedge's tip is 1 pixel right of the tube.
    for (const auto &[number, pointer] : m_pointers) {
        const double y = yForValue(std::clamp(pointer.value, m_minimum, m_maximum));
        const double x = track.right() + 1;
        QPainterPath wedge;
        wedge.moveTo(x, y);
        wedge.lineTo(x + kPointerLength, y - kPointerHalf);
        wedge.lineTo(x + kPointerLength, y + kPointerHalf);
        wedge.closeSubpath();
        const bool active = m_dragging && number == m_dragPointer;
        p.setPen(QPen(pointer.color.darker(160), 1.0));
        p.setBrush(active ? pointer.color.lighter(130) : pointer.color);
        p.drawPath(wedge);
        p.setPen(QPen(pointer.color, 1.2, Qt::DashLine));
        p.drawLine(QPointF(track.left() + 1, y), QPointF(track.right(), y));
    }
}

// The caption in a recessed window.
void LinearGauge::paintCaption(QPainter &p, const QRect &caption) const
{
    const QRectF box = QRectF(caption).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(110, 116, 130), 1.0));
    p.setBrush(QColor(250, 251, 253));
    p.drawRoundedRect(box, 2, 2);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1.0));
    p.drawLine(box.topLeft() + QPointF(2, 1), box.topRight() + QPointF(-2, 1));
    const QFont captionFont = plotFont(8.0, true);
    p.setFont(captionFont);
    p.setPen(QColor(20, 25, 40));
    p.drawText(
        caption, Qt::AlignCenter,
        QFontMetrics(captionFont).elidedText(m_caption, Qt::ElideRight, caption.width() - 2));
}

} // namespace tq::widgets
