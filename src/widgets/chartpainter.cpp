#include "chartpainter.h"

#include "bandfill.h"
#include "fonts.h"
#include "traceline.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tq::widgets {

namespace {

constexpr int kTickLength = 4; // tick marks, drawn inside the plot
constexpr int kMaxTicks = 200; // a bound on the ticks of an axis, whatever its numbers

const QColor kGridColor(225, 228, 235);
const QColor kTickColor(110, 115, 130);
const QColor kTextColor(40, 45, 60);

void drawArrow(QPainter &p, QPointF tip, Qt::Orientation along, int direction, bool highlight)
{
    // direction: the way the arrow points, +1 right/down, -1 left/up.
    QPolygonF shape;
    if (along == Qt::Horizontal) {
        const double base = tip.x() - direction * (kChartArrowDepth - 1);
        shape << tip << QPointF(base, tip.y() - kChartArrowHalf)
              << QPointF(base, tip.y() + kChartArrowHalf);
    } else {
        const double base = tip.y() - direction * (kChartArrowDepth - 1);
        shape << tip << QPointF(tip.x() - kChartArrowHalf, base)
              << QPointF(tip.x() + kChartArrowHalf, base);
    }
    p.setPen(QPen(QColor(30, 40, 70), 1.0));
    p.setBrush(highlight ? QColor(255, 170, 0) : QColor(70, 95, 150));
    p.drawPolygon(shape);
}

// Paints the plot area: into the chart's offscreen layer, whose pixels a dense band is filled
// into, or, on a vector device (an SVG file), straight onto the chart's painter.
class PlotPainter {
public:
    PlotPainter(QPainter &chart, QImage &layer, const QRect &plot, bool vector)
        : m_chart(chart), m_vector(vector)
    {
        if (m_vector) {
            m_chart.save();
        } else {
            m_layer.begin(&layer);
            m_layer.translate(-plot.topLeft());
        }
    }
    ~PlotPainter()
    {
        if (m_vector)
            m_chart.restore();
    }
    PlotPainter(const PlotPainter &) = delete;
    PlotPainter &operator=(const PlotPainter &) = delete;

    QPainter *operator->() { return painter(); }
    // The painter that draws the plot.
    QPainter *painter() { return m_vector ? &m_chart : &m_layer; }

private:
    QPainter &m_chart;
    QPainter m_layer;
    bool m_vector;
};

} // namespace

// Maps the values of a scale to the rows of an image rows high, clamped to one row outside it.
struct RowMap {
    double high;
    double rowScale; // rows per unit of value
    int rows;

    int operator()(double v) const
    {
        return static_cast<int>(
            std::floor(std::clamp((high - v) * rowScale, -1.0, static_cast<double>(rows))));
    }
};

ChartPainter::ChartPainter(const ChartScene &scene, QPainter &painter, const QRect &rect, qreal dpr)
    : m_model(scene.model), m_viewport(scene.viewport), m_layout(scene.layout),
      m_pointer(scene.pointer), m_image(scene.plotLayer), m_p(painter), m_rect(rect),
      m_plot(m_layout.plot), m_titleFont(plotFont(9.0, true)), m_labelFont(plotFont(7.5)),
      m_labelMetrics(m_labelFont)
{
    std::tie(m_first, m_last) = m_viewport.visibleTimeRange();
    m_span = m_last - m_first;
    prepareLayer(dpr);
    m_viewport.computeEnvelopes(m_first, m_last, m_columns);
    m_leftScale = m_viewport.fitAxis(ChartAxis::Left, m_plot.height());
    m_rightScale = m_viewport.fitAxis(ChartAxis::Right, m_plot.height());
    m_vector = m_p.paintEngine() && m_p.paintEngine()->type() != QPaintEngine::Raster;
    makeTicks();
}

// The plot is drawn in an image of its own at the device's pixel density: one envelope column
// per device pixel column, filled straight into the image's memory.
void ChartPainter::prepareLayer(qreal dpr)
{
    if (dpr > 0.0)
        m_dpr = std::max<qreal>(dpr, 1.0);
    else
        m_dpr = m_p.device() ? std::max<qreal>(m_p.device()->devicePixelRatioF(), 1.0) : 1.0;
    const QSize layerSize(std::max(1, static_cast<int>(std::lround(m_plot.width() * m_dpr))),
                          std::max(1, static_cast<int>(std::lround(m_plot.height() * m_dpr))));
    QImage &layer = m_image;
    if (layer.size() != layerSize)
        layer = QImage(layerSize, QImage::Format_RGB32);
    layer.setDevicePixelRatio(m_dpr);
    m_columns = layerSize.width();
    m_rows = layerSize.height();
}

// The time axis's ticks, and those of each value axis in use.
void ChartPainter::makeTicks()
{
    m_time = ChartTimeAxis::compute(m_first, m_last, m_model.sampleInterval(), m_plot);
    if (m_layout.leftAxis)
        m_leftTicks = valueTicks(m_leftScale);
    if (m_layout.rightAxis)
        m_rightTicks = valueTicks(m_rightScale);
}

ChartPainter::Ticks ChartPainter::valueTicks(const Scale &s) const
{
    Ticks ticks;
    for (int i = 0; i <= kMaxTicks; ++i) {
        const double v = s.low + i * s.step;
        if (v > s.high + s.step * 1e-6)
            break;
        ticks.emplace_back(static_cast<int>(std::lround(mapY(s, v))), v);
    }
    return ticks;
}

double ChartPainter::mapX(double sample) const
{
    return m_plot.left() + (sample - m_first) / m_span * m_plot.width();
}

double ChartPainter::mapY(const Scale &s, double v) const
{
    return m_plot.bottom() + 1 - (v - s.low) / (s.high - s.low) * m_plot.height();
}

const ChartPainter::Scale &ChartPainter::scaleOf(ChartAxis axis) const
{
    return axis == ChartAxis::Left ? m_leftScale : m_rightScale;
}

void ChartPainter::paint()
{
    paint(QRegion(m_rect));
}

void ChartPainter::paint(const QRegion &region)
{
    m_region = region;
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, false);
    paintBack();
    paintMid();
    paintFore();
    m_p.restore();
}

void ChartPainter::paintPlot()
{
    m_p.save();
    m_p.setClipRect(m_plot.adjusted(1, 1, -1, -1));
    m_p.setRenderHint(QPainter::Antialiasing, false);
    paintMid();
    tickMarks();
    if (m_pointer.dragged != ChartHandle::None)
        dragGuide();
    if (!m_viewport.isFullView())
        fullViewMark();
    m_p.restore();
}

ChartValueAxes ChartPainter::valueAxes() const
{
    return {m_leftTicks, m_rightTicks, m_leftScale.step, m_rightScale.step};
}

// The plot's ground, grid and traces, drawn by one painter into the plot's image, which then
// goes onto the chart; a vector device gets them straight.
void ChartPainter::paintMid()
{
    if (m_vector)
        m_p.fillRect(m_plot, QColor(255, 255, 255));
    else
        m_image.fill(QColor(255, 255, 255));
    {
        PlotPainter lp(m_p, m_image, m_plot, m_vector);
        grid(*lp.painter());
        lp->setClipRect(m_plot.adjusted(1, 1, -1, -1));
        lp->setRenderHint(QPainter::Antialiasing, true);
        TraceLine line(lp.painter(), 2 * m_columns + 2);
        for (int t = 0; t < ChartModel::kTraceCount; ++t)
            trace(line, t);
    }
    if (!m_vector)
        m_p.drawImage(m_plot.topLeft(), m_image);
}

void ChartPainter::paintFore()
{
    axes();
    captions();
    legend();
    zoomHandles();
}

// The panel with its border.
void ChartPainter::paintBack()
{
    QLinearGradient panel(m_rect.topLeft(), m_rect.bottomLeft());
    panel.setColorAt(0.0, QColor(246, 247, 250));
    panel.setColorAt(1.0, QColor(226, 229, 236));
    m_p.fillRect(m_rect, panel);
    m_p.setPen(QColor(150, 155, 165));
    m_p.drawRect(m_rect.adjusted(0, 0, -1, -1));
}

// The plot's grid: the time axis's lines and those of the left axis, or of the right one when
// no trace uses the left.
void ChartPainter::grid(QPainter &lp) const
{
    // One pixel wide and upright: filled as rectangles, the raster engine's quickest way to the
    // same pixels a line without antialiasing sets.
    const auto line = [&](QPoint from, QPoint to) {
        if (m_vector)
            lp.drawLine(from, to);
        else
            lp.fillRect(QRect(from, to), kGridColor);
    };
    lp.setPen(kGridColor);
    for (const auto &[x, t] : m_time.ticks) {
        if (x > m_plot.left() && x < m_plot.right())
            line(QPoint(x, m_plot.top() + 1), QPoint(x, m_plot.bottom() - 1));
    }
    for (const auto &[y, v] : m_layout.leftAxis ? m_leftTicks : m_rightTicks) {
        if (y > m_plot.top() && y < m_plot.bottom())
            line(QPoint(m_plot.left() + 1, y), QPoint(m_plot.right() - 1, y));
    }
}

// Trace t as a line when zoomed in far enough to show every slot or when its envelope is thin
// (a slow signal), else as a band filled column by column.
void ChartPainter::trace(TraceLine &line, int t)
{
    const ChartModel::Trace &trace = m_model.trace(t);
    if (!trace.visible || trace.history.count() == 0)
        return;
    const SlotRun *env = m_viewport.envelope(t);
    const auto rawFirst = static_cast<std::int64_t>(std::floor(m_first));
    const bool everySample = m_span / m_columns < 2.0 && std::max<std::int64_t>(rawFirst, 0) + 1 >=
                                                             trace.history.firstRawIndex();
    if (everySample || m_vector || isThinBand(env, rowMap(scaleOf(trace.axis))))
        strokeTrace(line, trace, env, everySample);
    else
        fillBand(trace, env);
}

// The rows of the plot's image that the values of scale s fall in.
RowMap ChartPainter::rowMap(const Scale &s) const
{
    return {s.high, m_rows / (s.high - s.low), m_rows};
}

// True when the envelope covers at most three rows per column on average.
bool ChartPainter::isThinBand(const SlotRun *env, const RowMap &rowOf) const
{
    long bandPixels = 0;
    long bandColumns = 0;
    for (int c = 0; c < m_viewport.envelopeColumns(); ++c) {
        if (env[c].hasValue()) {
            bandPixels += rowOf(env[c].range.min) - rowOf(env[c].range.max) + 1;
            ++bandColumns;
        }
    }
    return bandPixels <= 3 * bandColumns;
}

void ChartPainter::strokeTrace(TraceLine &line, const ChartModel::Trace &trace, const SlotRun *env,
                               bool everySample)
{
    QPen pen(trace.color, 1.0);
    pen.setCosmetic(true); // the raster engine's fast path
    line.painter()->setPen(pen);
    if (everySample)
        addSamples(line, trace);
    else
        addEnvelope(line, env, scaleOf(trace.axis));
    line.flush();
}

// Zoomed in: every point as it is, joined to the next across at most the join limit of empty
// slots, broken at a longer run and at an explicit gap.
void ChartPainter::addSamples(TraceLine &line, const ChartModel::Trace &trace) const
{
    const TraceHistory &h = trace.history;
    const Scale &s = scaleOf(trace.axis);
    const std::int64_t join = m_model.joinSlots();
    // Points up to the join limit outside the view carry the line to its edges.
    const std::int64_t from = std::max<std::int64_t>(
        {static_cast<std::int64_t>(std::floor(m_first)) - join - 1, h.firstRawIndex(), 0});
    const std::int64_t to =
        std::min(static_cast<std::int64_t>(std::ceil(m_last)) + join + 2, h.count());
    std::int64_t previous = -1; // slot of the line's last point; -1: none
    for (std::int64_t i = from; i < to; ++i) {
        switch (h.slotAt(i)) {
        case TraceHistory::Slot::Empty:
            break;
        case TraceHistory::Slot::Gap:
            line.flush();
            previous = -1;
            break;
        case TraceHistory::Slot::Value:
            if (previous >= 0 && i - previous - 1 > join)
                line.flush();
            line.add(QPointF(mapX(static_cast<double>(i)), mapY(s, h.rawAt(i))));
            previous = i;
            break;
        }
    }
}

// Each column's min and max, joined to the neighbours at the nearer end; a line goes on across
// columns without a value when it would join the points either side.
void ChartPainter::addEnvelope(TraceLine &line, const SlotRun *env, const Scale &s) const
{
    const std::int64_t join = m_model.joinSlots();
    const SlotRun *previous = nullptr; // the last column with a value
    bool gapSince = false;             // an explicit gap in the columns without one since
    for (int c = 0; c < m_viewport.envelopeColumns(); ++c) {
        const SlotRun &e = env[c];
        if (!e.hasValue()) {
            gapSince = gapSince || e.gapBefore;
            continue;
        }
        if (previous != nullptr && !lineJoins(*previous, e, gapSince, join))
            line.flush();
        previous = &e;
        gapSince = false;
        const double x = m_plot.left() + (c + 0.5) / m_dpr;
        const double yMin = mapY(s, e.range.min);
        const double yMax = mapY(s, e.range.max);
        const QPolygonF &points = line.points();
        const bool minFirst = points.isEmpty() || std::fabs(points.back().y() - yMin) <=
                                                      std::fabs(points.back().y() - yMax);
        line.add(QPointF(x, minFirst ? yMin : yMax));
        if (yMax != yMin)
            line.add(QPointF(x, minFirst ? yMax : yMin));
    }
}

// Each column filled from its min to its max and stretched to meet the previous column, so
// that the band reads as one line; columns without a value that the line crosses get the
// straight line's rows. A dense band (a day of a noisy input) costs one store per pixel.
void ChartPainter::fillBand(const ChartModel::Trace &trace, const SlotRun *env) const
{
    BandFill band{m_image, trace.color.rgb(), m_columns, m_rows};
    const RowMap rowOf = rowMap(scaleOf(trace.axis));
    const std::int64_t join = m_model.joinSlots();
    const SlotRun *previous = nullptr; // the last column with a value
    int previousColumn = 0;
    int previousTop = 0;
    int previousBottom = 0;
    bool gapSince = false;
    for (int c = 0; c < m_viewport.envelopeColumns(); ++c) {
        const SlotRun &e = env[c];
        if (!e.hasValue()) {
            gapSince = gapSince || e.gapBefore;
            continue;
        }
        int top = rowOf(e.range.max);
        int bottom = rowOf(e.range.min);
        const int rowTop = top;
        const int rowBottom = bottom;
        if (previous != nullptr && lineJoins(*previous, e, gapSince, join)) {
            if (previousColumn < c - 1)
                previousTop = previousBottom = band.bridge(
                    previousColumn, (previousTop + previousBottom) / 2, c, (top + bottom) / 2);
            if (top > previousBottom)
                top = previousBottom;
            else if (bottom < previousTop)
                bottom = previousTop;
        }
        previous = &e;
        previousColumn = c;
        previousTop = rowTop;
        previousBottom = rowBottom;
        gapSince = false;
        band.fill(c, top, bottom);
    }
}

// Tick marks and labels of the time axis and of each value axis in use, then the plot's
// border over the ends of the traces.
void ChartPainter::axes()
{
    m_p.setFont(m_labelFont);
    for (const auto &[x, t] : m_time.ticks) {
        timeTickMark(x);
        const QString text = chartTimeLabel(t, m_time.step, m_time.format);
        const int w = m_labelMetrics.horizontalAdvance(text);
        m_p.setPen(kTextColor);
        m_p.drawText(
            QRect(x - w / 2 - 2, m_layout.timeLabels.top(), w + 4, m_layout.timeLabels.height()),
            Qt::AlignCenter, text);
    }
    if (reaches(m_layout.timeCaption))
        m_p.drawText(m_layout.timeCaption, Qt::AlignCenter, chartTimeCaption(m_time.format));
    valueLabels(m_leftTicks, m_leftScale, m_layout.leftLabels, true);
    valueLabels(m_rightTicks, m_rightScale, m_layout.rightLabels, false);

    m_p.setPen(QColor(90, 95, 110));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRect(m_plot.adjusted(0, 0, -1, -1));
}

// The tick marks inside the plot's edges: under the time axis and beside each value axis.
void ChartPainter::tickMarks()
{
    for (const auto &[x, t] : m_time.ticks)
        timeTickMark(x);
    for (const auto &[y, v] : m_leftTicks)
        valueTickMark(y, true);
    for (const auto &[y, v] : m_rightTicks)
        valueTickMark(y, false);
}

void ChartPainter::timeTickMark(int x)
{
    m_p.setPen(kTickColor);
    m_p.drawLine(x, m_plot.bottom() - kTickLength, x, m_plot.bottom());
}

void ChartPainter::valueTickMark(int y, bool leftSide)
{
    m_p.setPen(kTickColor);
    if (leftSide)
        m_p.drawLine(m_plot.left(), y, m_plot.left() + kTickLength, y);
    else
        m_p.drawLine(m_plot.right() - kTickLength, y, m_plot.right(), y);
}

void ChartPainter::valueLabels(const Ticks &ticks, const Scale &s, const QRect &labels,
                               bool leftSide)
{
    // A label is centred on its tick, so it can stand out of the column by half its height.
    const int h = m_labelMetrics.height();
    const bool labelsShow = reaches(labels.adjusted(0, -h, 0, h));
    for (const auto &[y, v] : ticks) {
        valueTickMark(y, leftSide);
        if (!labelsShow)
            continue;
        m_p.setPen(kTextColor);
        const QRect box(labels.left(), y - m_labelMetrics.height() / 2, labels.width(),
                        m_labelMetrics.height());
        m_p.drawText(box, (leftSide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     chartValueLabel(v, s.step));
    }
}

// The title, the units over the value axes and the value caption.
void ChartPainter::captions()
{
    const QRect &titleRow = m_layout.titleRow;
    if (reaches(titleRow)) {
        m_p.setPen(QColor(20, 30, 70));
        m_p.setFont(m_titleFont);
        const QFontMetrics titleMetrics(m_titleFont);
        m_p.drawText(
            titleRow, Qt::AlignCenter,
            titleMetrics.elidedText(m_model.caption(0), Qt::ElideRight, titleRow.width() - 60));
    }
    m_p.setFont(m_labelFont);
    m_p.setPen(kTextColor);
    if (m_layout.leftAxis && reaches(titleRow))
        m_p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter, m_model.axisUnit(ChartAxis::Left));
    if (m_layout.rightAxis && reaches(titleRow))
        m_p.drawText(titleRow, Qt::AlignRight | Qt::AlignVCenter,
                     m_model.axisUnit(ChartAxis::Right));
    valueCaption();
}

// The value caption written along the axis it names, bottom to top on the left.
void ChartPainter::valueCaption()
{
    const QRect box = m_layout.valueCaptionRight ? m_layout.rightCaption : m_layout.leftCaption;
    // Turned about a point a pixel right of the box's centre: it may stand a pixel out.
    if (m_model.caption(1).isEmpty() || box.height() <= 0 || !reaches(box.adjusted(-1, 0, 1, 0)))
        return;
    m_p.save();
    m_p.translate(box.center().x() + 1, box.center().y());
    m_p.rotate(m_layout.valueCaptionRight ? 90.0 : -90.0);
    const int w = box.height();
    m_p.drawText(QRect(-w / 2, -box.width() / 2, w, box.width()), Qt::AlignCenter,
                 m_labelMetrics.elidedText(m_model.caption(1), Qt::ElideRight, w));
    m_p.restore();
}

// A short line in each trace's colour and its name, the whole row centred.
void ChartPainter::legend()
{
    const std::vector<int> &traces = m_layout.legend;
    if (traces.empty() || !reaches(m_layout.legendRow))
        return;
    const int swatch = 12;
    int total = 0;
    std::vector<QString> names;
    for (int t : traces) {
        names.push_back(m_model.legendName(t));
        total += swatch + 4 + m_labelMetrics.horizontalAdvance(names.back()) + 12;
    }
    const QRect &row = m_layout.legendRow;
    int x = row.left() + std::max(0, (row.width() - total) / 2);
    const int y = row.center().y();
    m_p.setFont(m_labelFont);
    for (std::size_t i = 0; i < traces.size(); ++i) {
        m_p.setRenderHint(QPainter::Antialiasing, true);
        m_p.setPen(QPen(m_model.trace(traces[i]).color, 2.5, Qt::SolidLine, Qt::RoundCap));
        m_p.drawLine(QPointF(x + 1, y + 0.5), QPointF(x + swatch - 1, y + 0.5));
        m_p.setRenderHint(QPainter::Antialiasing, false);
        m_p.setPen(kTextColor);
        const int w = m_labelMetrics.horizontalAdvance(names[i]);
        m_p.drawText(QRect(x + swatch + 4, row.top(), w + 2, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        x += swatch + 4 + w + 12;
    }
}

// The zoom arrows (one being dragged follows the mouse), the guide of a drag and the
// full-view button.
void ChartPainter::zoomHandles()
{
    m_p.setRenderHint(QPainter::Antialiasing, true);
    const ChartHandle dragged = m_pointer.dragged;
    for (const ChartArrow &a : m_layout.arrows) {
        if (dragged != a.handle && !reaches(a.grip)) // the grip holds the arrow at rest
            continue;
        QPoint tip = a.tip;
        if (dragged == a.handle && a.along == Qt::Vertical)
            tip.setX(std::clamp(m_pointer.dragPos.x(), m_rect.left(), m_rect.right()));
        else if (dragged == a.handle)
            tip.setY(std::clamp(m_pointer.dragPos.y(), m_rect.top(), m_rect.bottom()));
        drawArrow(m_p, tip, a.along, a.direction,
                  dragged == a.handle || m_pointer.hovered == a.handle);
    }
    if (dragged != ChartHandle::None)
        dragGuide();
    if (!m_viewport.isFullView())
        fullViewMark();
}

// The part of the plot a drag cuts away, shaded, and a dashed line where it cuts.
void ChartPainter::dragGuide()
{
    m_p.setRenderHint(QPainter::Antialiasing, false);
    const QColor shade(60, 80, 130, 40);
    m_p.setPen(QPen(QColor(255, 140, 0), 1, Qt::DashLine));
    const ChartHandle dragged = m_pointer.dragged;
    const QPoint d = m_pointer.dragPos;
    const QRect &plot = m_plot;
    if (dragged == ChartHandle::TimeStart || dragged == ChartHandle::TimeEnd) {
        const int x = std::clamp(d.x(), plot.left(), plot.right());
        const QRect cut = dragged == ChartHandle::TimeStart
                              ? QRect(QPoint(plot.left(), plot.top()), QPoint(x, plot.bottom()))
                              : QRect(QPoint(x, plot.top()), QPoint(plot.right(), plot.bottom()));
        m_p.fillRect(cut, shade);
        m_p.drawLine(x, plot.top(), x, plot.bottom());
        return;
    }
    const int y = std::clamp(d.y(), plot.top(), plot.bottom());
    const bool top = dragged == ChartHandle::LeftTop || dragged == ChartHandle::RightTop;
    const QRect cut = top ? QRect(QPoint(plot.left(), plot.top()), QPoint(plot.right(), y))
                          : QRect(QPoint(plot.left(), y), QPoint(plot.right(), plot.bottom()));
    m_p.fillRect(cut, shade);
    m_p.drawLine(plot.left(), y, plot.right(), y);
}

// The full-view button: a box with four corner marks, "back to the whole picture".
void ChartPainter::fullViewMark()
{
    const QRect b = m_layout.fullViewButton;
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setPen(QColor(70, 95, 150));
    m_p.setBrush(m_pointer.overFullViewButton ? QColor(255, 220, 150) : QColor(235, 240, 250));
    m_p.drawRect(b.adjusted(0, 0, -1, -1));
    m_p.setPen(QPen(QColor(30, 40, 70), 1.5));
    const QRect i = b.adjusted(3, 3, -4, -4);
    m_p.drawLine(i.topLeft(), i.topLeft() + QPoint(3, 0));
    m_p.drawLine(i.topLeft(), i.topLeft() + QPoint(0, 3));
    m_p.drawLine(i.topRight(), i.topRight() - QPoint(3, 0));
    m_p.drawLine(i.topRight(), i.topRight() + QPoint(0, 3));
    m_p.drawLine(i.bottomLeft(), i.bottomLeft() + QPoint(3, 0));
    m_p.drawLine(i.bottomLeft(), i.bottomLeft() - QPoint(0, 3));
    m_p.drawLine(i.bottomRight(), i.bottomRight() - QPoint(3, 0));
    m_p.drawLine(i.bottomRight(), i.bottomRight() - QPoint(0, 3));
}

} // namespace tq::widgets
