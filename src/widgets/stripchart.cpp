#include "stripchart.h"

#include "axisscale.h"
#include "chartexport.h"
#include "fonts.h"

#include <QAction>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tq::widgets {

namespace {

constexpr int kFramePad = 3;
constexpr int kArrowDepth = 8;       // room outside the plot for the zoom arrows
constexpr int kArrowHalf = 5;        // half the width of a zoom arrow
constexpr int kTickLength = 4;       // tick marks, drawn inside the plot
constexpr double kOutwardGain = 8.0; // an arrow dragged outside the plot zooms out this fast
constexpr int kRepaintDelayMs = 40;
constexpr int kMaxTicks = 200; // a bound on the ticks of an axis, whatever its numbers

const QColor kGridColor(225, 228, 235);
const QColor kTickColor(110, 115, 130);
const QColor kTextColor(40, 45, 60);

const QColor kDefaultColors[StripChart::kTraceCount] = {
    QColor(200, 30, 40),  QColor(25, 90, 200), QColor(20, 145, 60), QColor(230, 125, 0),
    QColor(140, 60, 170), QColor(0, 150, 160), QColor(120, 90, 40), QColor(90, 90, 90),
};

QString valueLabel(double value, double step)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (std::fabs(value) < step * 1e-6)
        value = 0.0;
    return locale.toString(value, 'f', decimalsFor(step));
}

// Time steps a time axis uses, in seconds.
double niceTimeStep(double raw)
{
    static const double steps[] = {0.05, 0.1,  0.2,   0.5,   1,     2,     5,      10,
                                   15,   30,   60,    120,   300,   600,   900,    1800,
                                   3600, 7200, 10800, 21600, 43200, 86400, 172800, 432000};
    for (double s : steps) {
        if (s >= raw)
            return s;
    }
    return 86400.0 * std::ceil(raw / 86400.0);
}

enum class TimeFormat { Seconds, MinutesSeconds, HoursMinutes };

TimeFormat timeFormatFor(double spanSeconds, double step)
{
    if (spanSeconds <= 180.0 || step < 1.0)
        return TimeFormat::Seconds;
    if (spanSeconds <= 3.0 * 3600.0 || step < 60.0)
        return TimeFormat::MinutesSeconds;
    return TimeFormat::HoursMinutes;
}

QString timeLabel(double seconds, double step, TimeFormat format)
{
    switch (format) {
    case TimeFormat::Seconds:
        return valueLabel(seconds, step);
    case TimeFormat::MinutesSeconds: {
        const auto total = static_cast<long long>(std::llround(seconds));
        return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
    }
    case TimeFormat::HoursMinutes: {
        const auto minutes = static_cast<long long>(std::llround(seconds / 60.0));
        return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    }
    return {};
}

QString timeCaption(TimeFormat format)
{
    switch (format) {
    case TimeFormat::Seconds:
        return QStringLiteral("Time (s)");
    case TimeFormat::MinutesSeconds:
        return QStringLiteral("Time (min:s)");
    case TimeFormat::HoursMinutes:
        return QStringLiteral("Time (h:min)");
    }
    return {};
}

void drawArrow(QPainter &p, QPointF tip, Qt::Orientation along, int direction, bool highlight)
{
    // direction: the way the arrow points, +1 right/down, -1 left/up.
    QPolygonF shape;
    if (along == Qt::Horizontal) {
        const double base = tip.x() - direction * (kArrowDepth - 1);
        shape << tip << QPointF(base, tip.y() - kArrowHalf) << QPointF(base, tip.y() + kArrowHalf);
    } else {
        const double base = tip.y() - direction * (kArrowDepth - 1);
        shape << tip << QPointF(tip.x() - kArrowHalf, base) << QPointF(tip.x() + kArrowHalf, base);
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

// Joins a trace's points into polylines, broken where the trace has no value.
class TraceLine {
public:
    explicit TraceLine(QPainter *painter) : m_painter(painter) {}

    // Adds a point to the line being drawn.
    void add(QPointF point) { m_points << point; }
    // The points of the line being drawn.
    const QPolygonF &points() const { return m_points; }
    // Draws the line so far (a lone point as a dot); the next point starts a new line.
    void flush()
    {
        if (m_points.size() == 1)
            m_painter->drawPoint(m_points.front());
        else if (m_points.size() > 1)
            m_painter->drawPolyline(m_points);
        m_points.clear();
    }

private:
    QPainter *m_painter;
    QPolygonF m_points;
};

} // namespace

struct StripChart::Layout {
    QRect frame;
    QRect plot;
    QRect titleRow;
    QRect legendRow;
    QRect leftLabels;
    QRect rightLabels;
    QRect leftCaption;  // rotated value caption, left side
    QRect rightCaption; // rotated value caption, right side
    QRect timeLabels;
    QRect timeCaption;
    bool rightAxis = false;
    bool valueCaptionRight = false;
    std::vector<int> legend; // traces in legend order
};

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    for (int t = 0; t < kTraceCount; ++t)
        m_traces[t].color = kDefaultColors[t];
    m_legendTrace.fill(-1);
    for (int s = 2; s < kCaptionSlots; ++s)
        m_legendTrace[s] = s - 1;
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintDelayMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *saveImage = new QAction(QStringLiteral("Save Image\u2026"), this);
    connect(saveImage, &QAction::triggered, this, &StripChart::saveImageAs);
    addAction(saveImage);
    auto *exportData = new QAction(QStringLiteral("Export Data\u2026"), this);
    connect(exportData, &QAction::triggered, this, &StripChart::exportDataAs);
    addAction(exportData);
}

StripChart::~StripChart() = default;

void StripChart::setExportServices(const ExportServices &services)
{
    m_export = services;
}

void StripChart::saveImageAs()
{
    exportTo(QStringLiteral("Save Image"), QStringLiteral("PNG image (*.png);;SVG image (*.svg)"),
             &saveChartImage);
}

void StripChart::exportDataAs()
{
    exportTo(QStringLiteral("Export Data"), QStringLiteral("CSV file (*.csv)"), &saveChartData);
}

void StripChart::exportTo(const QString &caption, const QString &filters,
                          bool (*write)(const StripChart &, const QString &, QString *))
{
    if (m_export.fileDialog == nullptr) {
        m_ownFileDialog = std::make_unique<QtChartFileDialog>();
        m_export.fileDialog = m_ownFileDialog.get();
    }
    if (m_export.messages == nullptr) {
        m_ownMessages = std::make_unique<QtChartMessages>();
        m_export.messages = m_ownMessages.get();
    }
    const std::optional<QString> path = m_export.fileDialog->chooseSaveFile(this, caption, filters);
    QString error;
    if (!path || write(*this, *path, &error))
        return;
    m_export.messages->show(QMessageBox::Warning, caption,
                            QStringLiteral("%1 could not be written: %2").arg(*path, error));
}

void StripChart::clear()
{
    for (Trace &trace : m_traces)
        trace.history.clear();
    m_envelopes.clear();
    m_envelopes.shrink_to_fit();
    update();
}

void StripChart::setTimeZoom(int level)
{
    m_timeZoom = std::max(level, 0);
    for (ValueAxis &axis : m_axes)
        axis.fixed = false;
    if (m_timeZoom == 0) {
        m_timeMode = TimeMode::Full;
    } else {
        m_timeMode = TimeMode::Follow;
        m_timeSpan =
            std::max(kMinimumTimeSpan, fullViewEnd() / std::pow(2.0, std::min(m_timeZoom, 60)));
    }
    update();
}

void StripChart::selectCaptionSlot(int slot)
{
    if (slot >= 0 && slot < kCaptionSlots)
        m_captionSlot = slot;
}

void StripChart::setCaption(const QString &text)
{
    setCaption(m_captionSlot, text);
}

void StripChart::setCaption(int slot, const QString &text)
{
    if (slot < 0 || slot >= kCaptionSlots || m_captions[slot] == text)
        return;
    m_captions[slot] = text;
    update();
}

QString StripChart::caption(int slot) const
{
    return slot >= 0 && slot < kCaptionSlots ? m_captions[slot] : QString();
}

void StripChart::selectTrace(int trace)
{
    if (trace >= 0 && trace < kTraceCount)
        m_selectedTrace = trace;
}

void StripChart::setSelectedTraceVisible(bool visible)
{
    setTraceVisible(m_selectedTrace, visible);
}

void StripChart::setTraceVisible(int trace, bool visible)
{
    if (trace < 0 || trace >= kTraceCount || m_traces[trace].visible == visible)
        return;
    m_traces[trace].visible = visible;
    update();
}

bool StripChart::isTraceVisible(int trace) const
{
    return trace >= 0 && trace < kTraceCount && m_traces[trace].visible;
}

void StripChart::addPoint(double value, int trace)
{
    if (trace < 0 || trace >= kTraceCount)
        return;
    m_traces[trace].history.append(static_cast<float>(value));
    scheduleRepaint();
}

void StripChart::setTraceColor(int trace, const QColor &color)
{
    if (trace >= 0 && trace < kTraceCount) {
        m_traces[trace].color = color;
        update();
    }
}

QColor StripChart::traceColor(int trace) const
{
    return trace >= 0 && trace < kTraceCount ? m_traces[trace].color : QColor();
}

void StripChart::setTraceName(int trace, const QString &name)
{
    if (trace >= 0 && trace < kTraceCount) {
        m_traces[trace].name = name;
        update();
    }
}

void StripChart::setTraceAxis(int trace, Axis axis)
{
    if (trace >= 0 && trace < kTraceCount) {
        m_traces[trace].axis = axis;
        update();
    }
}

StripChart::Axis StripChart::traceAxis(int trace) const
{
    return trace >= 0 && trace < kTraceCount ? m_traces[trace].axis : Axis::Left;
}

void StripChart::setLegendTrace(int slot, int trace)
{
    if (slot >= 2 && slot < kCaptionSlots) {
        m_legendTrace[slot] = trace;
        update();
    }
}

int StripChart::legendTrace(int slot) const
{
    return slot >= 0 && slot < kCaptionSlots ? m_legendTrace[slot] : -1;
}

QString StripChart::legendName(int trace) const
{
    for (int s = 2; s < kCaptionSlots; ++s) {
        if (m_legendTrace[s] == trace && !m_captions[s].isEmpty())
            return m_captions[s];
    }
    return trace >= 0 && trace < kTraceCount ? m_traces[trace].name : QString();
}

void StripChart::setAxisUnit(Axis axis, const QString &unit)
{
    m_axes[static_cast<int>(axis)].unit = unit;
    update();
}

QString StripChart::axisUnit(Axis axis) const
{
    return m_axes[static_cast<int>(axis)].unit;
}

void StripChart::setAxisBaseRange(Axis axis, double low, double high)
{
    ValueAxis &a = m_axes[static_cast<int>(axis)];
    a.baseLow = low;
    a.baseHigh = high;
    update();
}

void StripChart::setAxisMinimumSpan(Axis axis, double span)
{
    m_axes[static_cast<int>(axis)].minimumSpan = std::max(span, 1e-9);
    update();
}

void StripChart::setSampleInterval(double seconds)
{
    if (seconds > 0.0 && std::isfinite(seconds)) {
        m_sampleInterval = seconds;
        update();
    }
}

void StripChart::showFullView()
{
    setTimeZoom(0);
}

bool StripChart::isFullView() const
{
    return m_timeMode == TimeMode::Full && !m_axes[0].fixed && !m_axes[1].fixed;
}

void StripChart::setTimeRange(double first, double last)
{
    if (!std::isfinite(first) || !std::isfinite(last))
        return;
    if (last - first < kMinimumTimeSpan)
        last = first + kMinimumTimeSpan;
    m_timeMode = TimeMode::Fixed;
    m_timeFirst = first;
    m_timeLast = last;
    update();
}

void StripChart::setTimeSpan(double span)
{
    if (!std::isfinite(span))
        return;
    m_timeMode = TimeMode::Follow;
    m_timeSpan = std::max(span, kMinimumTimeSpan);
    update();
}

void StripChart::setValueRange(Axis axis, double low, double high)
{
    if (!std::isfinite(low) || !std::isfinite(high) || high == low)
        return;
    ValueAxis &a = m_axes[static_cast<int>(axis)];
    a.fixed = true;
    a.low = std::min(low, high);
    a.high = std::max(low, high);
    update();
}

std::int64_t StripChart::latest() const
{
    std::int64_t n = 0;
    for (const Trace &trace : m_traces)
        n = std::max(n, trace.history.count());
    return n;
}

double StripChart::fullViewEnd() const
{
    return std::max(static_cast<double>(latest()), kFullViewMinimumSeconds / m_sampleInterval);
}

std::pair<double, double> StripChart::visibleTimeRange() const
{
    switch (m_timeMode) {
    case TimeMode::Full:
        return {0.0, fullViewEnd()};
    case TimeMode::Follow: {
        const double end = std::max(static_cast<double>(latest()), m_timeSpan);
        return {end - m_timeSpan, end};
    }
    case TimeMode::Fixed:
        return {m_timeFirst, m_timeLast};
    }
    return {0.0, fullViewEnd()};
}

std::int64_t StripChart::pointCount(int trace) const
{
    return trace >= 0 && trace < kTraceCount ? m_traces[trace].history.count() : 0;
}

const TraceHistory &StripChart::history(int trace) const
{
    return m_traces[std::clamp(trace, 0, kTraceCount - 1)].history;
}

std::size_t StripChart::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) - sizeof(m_traces) + m_envelopes.capacity() * sizeof(MinMax) +
                        static_cast<std::size_t>(m_plotLayer.sizeInBytes());
    for (const Trace &trace : m_traces)
        bytes += sizeof(Trace) - sizeof(TraceHistory) + trace.history.memoryBytes();
    return bytes;
}

bool StripChart::axisInUse(Axis axis) const
{
    return std::any_of(m_traces.begin(), m_traces.end(),
                       [axis](const Trace &t) { return t.visible && t.axis == axis; });
}

void StripChart::scheduleRepaint()
{
    if (isVisible() && !m_repaintTimer.isActive())
        m_repaintTimer.start();
}

StripChart::Layout StripChart::layout(const QRect &rect) const
{
    Layout l;
    l.frame = rect;
    const QFontMetrics title(plotFont(9.0, true));
    const QFontMetrics label(plotFont(7.5));
    const QFontMetrics legend(plotFont(7.5));

    l.rightAxis = axisInUse(Axis::Right);
    l.valueCaptionRight = l.rightAxis;
    const bool valueCaption = !m_captions[1].isEmpty();

    // Legend: traces not named by a caption slot first, then those the slots name, in slot
    // order; only shown traces with a name, and only when there is more than one.
    std::array<bool, kTraceCount> bySlot{};
    for (int s = 2; s < kCaptionSlots; ++s) {
        const int t = m_legendTrace[s];
        if (t >= 0 && t < kTraceCount && !m_captions[s].isEmpty())
            bySlot[t] = true;
    }
    for (int t = 0; t < kTraceCount; ++t) {
        if (!bySlot[t] && m_traces[t].visible && !m_traces[t].name.isEmpty())
            l.legend.push_back(t);
    }
    for (int s = 2; s < kCaptionSlots; ++s) {
        const int t = m_legendTrace[s];
        if (t >= 0 && t < kTraceCount && bySlot[t] && m_traces[t].visible &&
            std::find(l.legend.begin(), l.legend.end(), t) == l.legend.end())
            l.legend.push_back(t);
    }
    if (l.legend.size() < 2)
        l.legend.clear();

    int top = rect.top() + kFramePad;
    l.titleRow = QRect(rect.left() + kFramePad, top, rect.width() - 2 * kFramePad,
                       std::max(title.height(), label.height()));
    top = l.titleRow.bottom() + 1;
    if (!l.legend.empty()) {
        l.legendRow = QRect(l.titleRow.left(), top + 1, l.titleRow.width(), legend.height());
        top = l.legendRow.bottom() + 1;
    }
    const int plotTop = top + label.height() / 2 + 3;

    const int labelWidth = label.horizontalAdvance(QStringLiteral("-888.88"));
    int left = rect.left() + kFramePad;
    if (valueCaption && !l.valueCaptionRight) {
        l.leftCaption = QRect(left, plotTop, label.height(), 0);
        left += label.height() + 2;
    }
    l.leftLabels = QRect(left, plotTop, labelWidth, 0);
    const int plotLeft = left + labelWidth + 2 + kArrowDepth;

    int right = rect.right() - kFramePad;
    if (l.rightAxis) {
        if (valueCaption && l.valueCaptionRight) {
            l.rightCaption = QRect(right - label.height() + 1, plotTop, label.height(), 0);
            right -= label.height() + 2;
        }
        l.rightLabels = QRect(right - labelWidth + 1, plotTop, labelWidth, 0);
        right -= labelWidth + 2 + kArrowDepth;
    } else {
        right -= label.horizontalAdvance(QStringLiteral("00:00")) / 2 + 2;
    }

    const int bottom = rect.bottom() - kFramePad;
    l.timeCaption =
        QRect(plotLeft, bottom - label.height() + 1, right - plotLeft + 1, label.height());
    l.timeLabels =
        QRect(plotLeft, l.timeCaption.top() - label.height(), right - plotLeft + 1, label.height());
    const int plotBottom = l.timeLabels.top() - kArrowDepth - 1;
    l.plot = QRect(QPoint(plotLeft, plotTop), QPoint(right, std::max(plotTop + 10, plotBottom)));
    for (QRect *r : {&l.leftCaption, &l.leftLabels, &l.rightCaption, &l.rightLabels}) {
        if (r->width() > 0) {
            r->setTop(l.plot.top());
            r->setBottom(l.plot.bottom());
        }
    }
    return l;
}

QRect StripChart::plotRect(const QRect &rect) const
{
    return layout(rect).plot;
}

void StripChart::computeEnvelopes(double first, double last, int columns) const
{
    m_envelopeColumns = std::max(columns, 0);
    m_envelopes.resize(static_cast<std::size_t>(kTraceCount) * m_envelopeColumns);
    for (int t = 0; t < kTraceCount; ++t) {
        std::span<MinMax> out(m_envelopes.data() + static_cast<std::size_t>(t) * m_envelopeColumns,
                              static_cast<std::size_t>(m_envelopeColumns));
        if (m_traces[t].visible && m_traces[t].history.count() > 0)
            m_traces[t].history.envelope(first, last, out);
        else
            std::fill(out.begin(), out.end(), MinMax::empty());
    }
}

StripChart::AxisScale StripChart::fitAxis(Axis axis, int plotHeight) const
{
    const ValueAxis &a = m_axes[static_cast<int>(axis)];
    AxisScale scale;
    const int targetTicks = std::clamp(plotHeight / 32, 2, 12);
    if (a.fixed) {
        scale.low = a.low;
        scale.high = a.high;
        scale.step = niceStep((a.high - a.low) / targetTicks);
        scale.used = true;
        return scale;
    }
    MinMax data = MinMax::empty();
    for (int t = 0; t < kTraceCount; ++t) {
        if (!m_traces[t].visible || m_traces[t].axis != axis)
            continue;
        for (int c = 0; c < m_envelopeColumns; ++c)
            data.merge(m_envelopes[static_cast<std::size_t>(t) * m_envelopeColumns + c]);
    }
    double low = 0.0;
    double high = 1.0;
    if (data.valid()) {
        const double pad = (static_cast<double>(data.max) - data.min) * 0.05;
        low = data.min - pad;
        high = data.max + pad;
        if (a.baseHigh > a.baseLow) {
            // Points inside the base range pad no further than its edges (volts stop at 0).
            low = data.min >= a.baseLow ? std::max(low, a.baseLow) : low;
            high = data.max <= a.baseHigh ? std::min(high, a.baseHigh) : high;
            low = std::min(low, a.baseLow);
            high = std::max(high, a.baseHigh);
        }
    } else if (a.baseHigh > a.baseLow) {
        low = a.baseLow;
        high = a.baseHigh;
    }
    // At least the axis's minimum span, and wide enough for its ticks to differ.
    const double mid = (high + low) / 2.0;
    const double least = std::max(a.minimumSpan, std::fabs(mid) * 1e-6);
    if (high - low < least) {
        low = mid - least / 2.0;
        high = mid + least / 2.0;
    }
    scale.step = niceStep((high - low) / targetTicks);
    scale.low = std::floor(low / scale.step + 1e-9) * scale.step;
    scale.high = std::ceil(high / scale.step - 1e-9) * scale.step;
    if (scale.high <= scale.low)
        scale.high = scale.low + scale.step;
    scale.used = true;
    return scale;
}

std::pair<double, double> StripChart::visibleValueRange(Axis axis, QSize size) const
{
    const Layout l = layout(QRect(QPoint(0, 0), size));
    const auto [first, last] = visibleTimeRange();
    computeEnvelopes(first, last, l.plot.width());
    const AxisScale scale = fitAxis(axis, l.plot.height());
    return {scale.low, scale.high};
}

QRect StripChart::fullViewButton(const QRect &plot) const
{
    return QRect(plot.right() - 17, plot.top() + 3, 15, 15);
}

// One repaint of the chart, drawn in layers from the bottom up: the frame and the plot's grid,
// each trace's line or envelope, the axes with their labels, the captions, the legend and the
// zoom handles. The constructor works out what every layer shares: the layout, the time
// shown, the value scales, the ticks and the plot's offscreen image.
class StripChart::ChartPainter {
public:
    ChartPainter(const StripChart &chart, QPainter &painter, const QRect &rect);
    // Draws every layer onto the painter, whose state it leaves as it found it.
    void paint();

private:
    using Ticks = std::vector<std::pair<int, double>>; // position, value

    void prepareLayer();
    void makeTicks();
    Ticks valueTicks(const AxisScale &s) const;
    double mapX(double sample) const;
    double mapY(const AxisScale &s, double v) const;
    const AxisScale &scaleOf(Axis axis) const;

    void frameAndGrid();
    void trace(int t);
    RowMap rowMap(const AxisScale &s) const;
    bool isThinBand(const MinMax *env, const RowMap &rowOf) const;
    void strokeTrace(const Trace &trace, const MinMax *env, bool everySample);
    void addSamples(TraceLine &line, const Trace &trace) const;
    void addEnvelope(TraceLine &line, const MinMax *env, const AxisScale &s) const;
    void fillBand(const Trace &trace, const MinMax *env) const;
    void axes();
    void valueLabels(const Ticks &ticks, const AxisScale &s, const QRect &labels, bool leftSide);
    void captions();
    void legend();
    void zoomHandles();
    void dragGuide();
    void fullViewMark();

    const StripChart &m_chart;
    QPainter &m_p;
    const QRect m_rect;
    const Layout m_layout;
    const QRect m_plot;
    double m_first = 0.0;
    double m_last = 0.0;
    double m_span = 0.0;
    qreal m_dpr = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_vector = false;
    bool m_leftUsed = false;
    AxisScale m_leftScale;
    AxisScale m_rightScale;
    const QFont m_titleFont = plotFont(9.0, true);
    const QFont m_labelFont = plotFont(7.5);
    const QFontMetrics m_labelMetrics{m_labelFont};
    double m_timeStep = 1.0;
    TimeFormat m_format = TimeFormat::Seconds;
    Ticks m_timeTicks;
    Ticks m_leftTicks;
    Ticks m_rightTicks;
};

StripChart::ChartPainter::ChartPainter(const StripChart &chart, QPainter &painter,
                                       const QRect &rect)
    : m_chart(chart), m_p(painter), m_rect(rect), m_layout(chart.layout(rect)),
      m_plot(m_layout.plot)
{
    std::tie(m_first, m_last) = chart.visibleTimeRange();
    m_span = m_last - m_first;
    prepareLayer();
    chart.computeEnvelopes(m_first, m_last, m_columns);
    m_leftScale = chart.fitAxis(Axis::Left, m_plot.height());
    m_rightScale = chart.fitAxis(Axis::Right, m_plot.height());
    m_leftUsed = chart.axisInUse(Axis::Left) || !m_layout.rightAxis;
    m_vector = m_p.paintEngine() && m_p.paintEngine()->type() != QPaintEngine::Raster;
    makeTicks();
}

// The plot is drawn in an image of its own at the device's pixel density: one envelope column
// per device pixel column, filled straight into the image's memory.
void StripChart::ChartPainter::prepareLayer()
{
    m_dpr = m_p.device() ? std::max<qreal>(m_p.device()->devicePixelRatioF(), 1.0) : 1.0;
    const QSize layerSize(std::max(1, static_cast<int>(std::lround(m_plot.width() * m_dpr))),
                          std::max(1, static_cast<int>(std::lround(m_plot.height() * m_dpr))));
    QImage &layer = m_chart.m_plotLayer;
    if (layer.size() != layerSize)
        layer = QImage(layerSize, QImage::Format_RGB32);
    layer.setDevicePixelRatio(m_dpr);
    m_columns = layerSize.width();
    m_rows = layerSize.height();
}

// The time axis's ticks, and those of each value axis in use.
void StripChart::ChartPainter::makeTicks()
{
    const double interval = m_chart.m_sampleInterval;
    const double secondsSpan = m_span * interval;
    m_timeStep = niceTimeStep(secondsSpan / std::max(2, m_plot.width() / 60));
    m_format = timeFormatFor(secondsSpan, m_timeStep);
    const double firstSecond = m_first * interval;
    const double firstTick = std::ceil(firstSecond / m_timeStep - 1e-9);
    for (int i = 0; i <= kMaxTicks; ++i) {
        const double t = (firstTick + i) * m_timeStep;
        if (t > firstSecond + secondsSpan + 1e-9)
            break;
        if (t >= 0.0) // no time before the first point
            m_timeTicks.emplace_back(static_cast<int>(std::lround(mapX(t / interval))), t);
    }
    if (m_leftUsed)
        m_leftTicks = valueTicks(m_leftScale);
    if (m_layout.rightAxis)
        m_rightTicks = valueTicks(m_rightScale);
}

StripChart::ChartPainter::Ticks StripChart::ChartPainter::valueTicks(const AxisScale &s) const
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

double StripChart::ChartPainter::mapX(double sample) const
{
    return m_plot.left() + (sample - m_first) / m_span * m_plot.width();
}

double StripChart::ChartPainter::mapY(const AxisScale &s, double v) const
{
    return m_plot.bottom() + 1 - (v - s.low) / (s.high - s.low) * m_plot.height();
}

const StripChart::AxisScale &StripChart::ChartPainter::scaleOf(Axis axis) const
{
    return axis == Axis::Left ? m_leftScale : m_rightScale;
}

void StripChart::ChartPainter::paint()
{
    m_p.save();
    m_p.setRenderHint(QPainter::Antialiasing, false);
    frameAndGrid();
    for (int t = 0; t < kTraceCount; ++t)
        trace(t);
    if (!m_vector)
        m_p.drawImage(m_plot.topLeft(), m_chart.m_plotLayer);
    axes();
    captions();
    legend();
    zoomHandles();
    m_p.restore();
}

// The panel with its border, then the plot's white ground and grid: the time axis's lines and
// those of the left axis, or of the right one when no trace uses the left. A vector device
// gets lines, never pixels.
void StripChart::ChartPainter::frameAndGrid()
{
    QLinearGradient panel(m_rect.topLeft(), m_rect.bottomLeft());
    panel.setColorAt(0.0, QColor(246, 247, 250));
    panel.setColorAt(1.0, QColor(226, 229, 236));
    m_p.fillRect(m_rect, panel);
    m_p.setPen(QColor(150, 155, 165));
    m_p.drawRect(m_rect.adjusted(0, 0, -1, -1));

    if (m_vector)
        m_p.fillRect(m_plot, QColor(255, 255, 255));
    else
        m_chart.m_plotLayer.fill(QColor(255, 255, 255));
    PlotPainter lp(m_p, m_chart.m_plotLayer, m_plot, m_vector);
    lp->setPen(kGridColor);
    for (const auto &[x, t] : m_timeTicks) {
        if (x > m_plot.left() && x < m_plot.right())
            lp->drawLine(x, m_plot.top() + 1, x, m_plot.bottom() - 1);
    }
    for (const auto &[y, v] : m_leftUsed ? m_leftTicks : m_rightTicks) {
        if (y > m_plot.top() && y < m_plot.bottom())
            lp->drawLine(m_plot.left() + 1, y, m_plot.right() - 1, y);
    }
}

// Trace t as a line when zoomed in far enough to show every sample or when its envelope is
// thin (a slow signal), else as a band filled column by column.
void StripChart::ChartPainter::trace(int t)
{
    const Trace &trace = m_chart.m_traces[t];
    if (!trace.visible || trace.history.count() == 0)
        return;
    const MinMax *env =
        m_chart.m_envelopes.data() + static_cast<std::size_t>(t) * m_chart.m_envelopeColumns;
    const auto rawFirst = static_cast<std::int64_t>(std::floor(m_first));
    const bool everySample = m_span / m_columns < 2.0 && std::max<std::int64_t>(rawFirst, 0) + 1 >=
                                                             trace.history.firstRawIndex();
    if (everySample || m_vector || isThinBand(env, rowMap(scaleOf(trace.axis))))
        strokeTrace(trace, env, everySample);
    else
        fillBand(trace, env);
}

// The rows of the plot's image that the values of scale s fall in.
RowMap StripChart::ChartPainter::rowMap(const AxisScale &s) const
{
    return {s.high, m_rows / (s.high - s.low), m_rows};
}

// True when the envelope covers at most three rows per column on average.
bool StripChart::ChartPainter::isThinBand(const MinMax *env, const RowMap &rowOf) const
{
    long bandPixels = 0;
    long bandColumns = 0;
    for (int c = 0; c < m_chart.m_envelopeColumns; ++c) {
        if (env[c].valid()) {
            bandPixels += rowOf(env[c].min) - rowOf(env[c].max) + 1;
            ++bandColumns;
        }
    }
    return bandPixels <= 3 * bandColumns;
}

void StripChart::ChartPainter::strokeTrace(const Trace &trace, const MinMax *env, bool everySample)
{
    PlotPainter lp(m_p, m_chart.m_plotLayer, m_plot, m_vector);
    lp->setClipRect(m_plot.adjusted(1, 1, -1, -1));
    lp->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(trace.color, 1.0);
    pen.setCosmetic(true); // the raster engine's fast path
    lp->setPen(pen);
    TraceLine line(lp.painter());
    if (everySample)
        addSamples(line, trace);
    else
        addEnvelope(line, env, scaleOf(trace.axis));
    line.flush();
}

// Zoomed in: every sample as it is.
void StripChart::ChartPainter::addSamples(TraceLine &line, const Trace &trace) const
{
    const TraceHistory &h = trace.history;
    const AxisScale &s = scaleOf(trace.axis);
    const std::int64_t from =
        std::max(static_cast<std::int64_t>(std::floor(m_first)), h.firstRawIndex());
    const std::int64_t to = std::min(static_cast<std::int64_t>(std::ceil(m_last)) + 1, h.count());
    for (std::int64_t i = std::max<std::int64_t>(from, 0); i < to; ++i) {
        const float v = h.rawAt(i);
        if (std::isnan(v))
            line.flush();
        else
            line.add(QPointF(mapX(static_cast<double>(i)), mapY(s, v)));
    }
}

// Each column's min and max, joined to the neighbours at the nearer end.
void StripChart::ChartPainter::addEnvelope(TraceLine &line, const MinMax *env,
                                           const AxisScale &s) const
{
    for (int c = 0; c < m_chart.m_envelopeColumns; ++c) {
        const MinMax &e = env[c];
        if (!e.valid()) {
            line.flush();
            continue;
        }
        const double x = m_plot.left() + (c + 0.5) / m_dpr;
        const double yMin = mapY(s, e.min);
        const double yMax = mapY(s, e.max);
        const QPolygonF &points = line.points();
        const bool minFirst = points.isEmpty() || std::fabs(points.back().y() - yMin) <=
                                                      std::fabs(points.back().y() - yMax);
        line.add(QPointF(x, minFirst ? yMin : yMax));
        if (yMax != yMin)
            line.add(QPointF(x, minFirst ? yMax : yMin));
    }
}

// Each column filled from its min to its max and stretched to meet the previous column, so
// that the band reads as one line; a dense band (a day of a noisy input) costs one store per
// pixel.
void StripChart::ChartPainter::fillBand(const Trace &trace, const MinMax *env) const
{
    QImage &layer = m_chart.m_plotLayer;
    auto *pixels = reinterpret_cast<QRgb *>(layer.bits());
    const auto stride = static_cast<std::size_t>(layer.bytesPerLine() / sizeof(QRgb));
    const RowMap rowOf = rowMap(scaleOf(trace.axis));
    const QRgb color = trace.color.rgb();
    const int firstRow = 1;
    const int lastRow = m_rows - 2;
    bool joined = false;
    int previousTop = 0;
    int previousBottom = 0;
    for (int c = 0; c < m_chart.m_envelopeColumns; ++c) {
        const MinMax &e = env[c];
        if (!e.valid()) {
            joined = false;
            continue;
        }
        int top = rowOf(e.max);
        int bottom = rowOf(e.min);
        const int rowTop = top;
        const int rowBottom = bottom;
        if (joined) {
            if (top > previousBottom)
                top = previousBottom;
            else if (bottom < previousTop)
                bottom = previousTop;
        }
        previousTop = rowTop;
        previousBottom = rowBottom;
        joined = true;
        top = std::max(top, firstRow);
        bottom = std::min(bottom, lastRow);
        if (c < 1 || c >= m_columns - 1)
            continue;
        QRgb *pixel = pixels + static_cast<std::size_t>(top) * stride + c;
        for (int y = top; y <= bottom; ++y, pixel += stride)
            *pixel = color;
    }
}

// Tick marks and labels of the time axis and of each value axis in use, then the plot's
// border over the ends of the traces.
void StripChart::ChartPainter::axes()
{
    m_p.setFont(m_labelFont);
    for (const auto &[x, t] : m_timeTicks) {
        m_p.setPen(kTickColor);
        m_p.drawLine(x, m_plot.bottom() - kTickLength, x, m_plot.bottom());
        const QString text = timeLabel(t, m_timeStep, m_format);
        const int w = m_labelMetrics.horizontalAdvance(text);
        m_p.setPen(kTextColor);
        m_p.drawText(
            QRect(x - w / 2 - 2, m_layout.timeLabels.top(), w + 4, m_layout.timeLabels.height()),
            Qt::AlignCenter, text);
    }
    m_p.drawText(m_layout.timeCaption, Qt::AlignCenter, timeCaption(m_format));
    valueLabels(m_leftTicks, m_leftScale, m_layout.leftLabels, true);
    valueLabels(m_rightTicks, m_rightScale, m_layout.rightLabels, false);

    m_p.setPen(QColor(90, 95, 110));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRect(m_plot.adjusted(0, 0, -1, -1));
}

void StripChart::ChartPainter::valueLabels(const Ticks &ticks, const AxisScale &s,
                                           const QRect &labels, bool leftSide)
{
    for (const auto &[y, v] : ticks) {
        m_p.setPen(kTickColor);
        if (leftSide)
            m_p.drawLine(m_plot.left(), y, m_plot.left() + kTickLength, y);
        else
            m_p.drawLine(m_plot.right() - kTickLength, y, m_plot.right(), y);
        m_p.setPen(kTextColor);
        const QRect box(labels.left(), y - m_labelMetrics.height() / 2, labels.width(),
                        m_labelMetrics.height());
        m_p.drawText(box, (leftSide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     valueLabel(v, s.step));
    }
}

// The title, the units over the value axes and the value caption written along its axis.
void StripChart::ChartPainter::captions()
{
    const QRect &titleRow = m_layout.titleRow;
    m_p.setPen(QColor(20, 30, 70));
    m_p.setFont(m_titleFont);
    const QFontMetrics titleMetrics(m_titleFont);
    m_p.drawText(
        titleRow, Qt::AlignCenter,
        titleMetrics.elidedText(m_chart.m_captions[0], Qt::ElideRight, titleRow.width() - 60));
    m_p.setFont(m_labelFont);
    m_p.setPen(kTextColor);
    if (m_leftUsed)
        m_p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter, m_chart.m_axes[0].unit);
    if (m_layout.rightAxis)
        m_p.drawText(titleRow, Qt::AlignRight | Qt::AlignVCenter, m_chart.m_axes[1].unit);

    const QRect box = m_layout.valueCaptionRight ? m_layout.rightCaption : m_layout.leftCaption;
    if (m_chart.m_captions[1].isEmpty() || box.height() <= 0)
        return;
    m_p.save();
    m_p.translate(box.center().x() + 1, box.center().y());
    m_p.rotate(m_layout.valueCaptionRight ? 90.0 : -90.0);
    const int w = box.height();
    m_p.drawText(QRect(-w / 2, -box.width() / 2, w, box.width()), Qt::AlignCenter,
                 m_labelMetrics.elidedText(m_chart.m_captions[1], Qt::ElideRight, w));
    m_p.restore();
}

// A short line in each trace's colour and its name, the whole row centred.
void StripChart::ChartPainter::legend()
{
    const std::vector<int> &traces = m_layout.legend;
    if (traces.empty())
        return;
    const int swatch = 12;
    int total = 0;
    std::vector<QString> names;
    for (int t : traces) {
        names.push_back(m_chart.legendName(t));
        total += swatch + 4 + m_labelMetrics.horizontalAdvance(names.back()) + 12;
    }
    const QRect &row = m_layout.legendRow;
    int x = row.left() + std::max(0, (row.width() - total) / 2);
    const int y = row.center().y();
    m_p.setFont(m_labelFont);
    for (std::size_t i = 0; i < traces.size(); ++i) {
        m_p.setRenderHint(QPainter::Antialiasing, true);
        m_p.setPen(QPen(m_chart.m_traces[traces[i]].color, 2.5, Qt::SolidLine, Qt::RoundCap));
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
void StripChart::ChartPainter::zoomHandles()
{
    m_p.setRenderHint(QPainter::Antialiasing, true);
    const Handle dragged = m_chart.m_dragHandle;
    auto arrow = [&](Handle h, QPoint normal, Qt::Orientation along, int direction) {
        QPoint tip = normal;
        if (dragged == h && (h == Handle::TimeStart || h == Handle::TimeEnd))
            tip.setX(std::clamp(m_chart.m_dragPos.x(), m_rect.left(), m_rect.right()));
        else if (dragged == h)
            tip.setY(std::clamp(m_chart.m_dragPos.y(), m_rect.top(), m_rect.bottom()));
        drawArrow(m_p, tip, along, direction, dragged == h || m_chart.m_hoverHandle == h);
    };
    const int under = m_plot.bottom() + 1;
    arrow(Handle::TimeStart, QPoint(m_plot.left(), under), Qt::Vertical, -1);
    arrow(Handle::TimeEnd, QPoint(m_plot.right(), under), Qt::Vertical, -1);
    if (m_leftUsed) {
        arrow(Handle::LeftTop, QPoint(m_plot.left() - 1, m_plot.top()), Qt::Horizontal, 1);
        arrow(Handle::LeftBottom, QPoint(m_plot.left() - 1, m_plot.bottom()), Qt::Horizontal, 1);
    }
    if (m_layout.rightAxis) {
        arrow(Handle::RightTop, QPoint(m_plot.right() + 1, m_plot.top()), Qt::Horizontal, -1);
        arrow(Handle::RightBottom, QPoint(m_plot.right() + 1, m_plot.bottom()), Qt::Horizontal, -1);
    }
    if (dragged != Handle::None)
        dragGuide();
    if (!m_chart.isFullView())
        fullViewMark();
}

// The part of the plot a drag cuts away, shaded, and a dashed line where it cuts.
void StripChart::ChartPainter::dragGuide()
{
    m_p.setRenderHint(QPainter::Antialiasing, false);
    const QColor shade(60, 80, 130, 40);
    m_p.setPen(QPen(QColor(255, 140, 0), 1, Qt::DashLine));
    const Handle dragged = m_chart.m_dragHandle;
    const QPoint d = m_chart.m_dragPos;
    const QRect &plot = m_plot;
    if (dragged == Handle::TimeStart || dragged == Handle::TimeEnd) {
        const int x = std::clamp(d.x(), plot.left(), plot.right());
        const QRect cut = dragged == Handle::TimeStart
                              ? QRect(QPoint(plot.left(), plot.top()), QPoint(x, plot.bottom()))
                              : QRect(QPoint(x, plot.top()), QPoint(plot.right(), plot.bottom()));
        m_p.fillRect(cut, shade);
        m_p.drawLine(x, plot.top(), x, plot.bottom());
        return;
    }
    const int y = std::clamp(d.y(), plot.top(), plot.bottom());
    const bool top = dragged == Handle::LeftTop || dragged == Handle::RightTop;
    const QRect cut = top ? QRect(QPoint(plot.left(), plot.top()), QPoint(plot.right(), y))
                          : QRect(QPoint(plot.left(), y), QPoint(plot.right(), plot.bottom()));
    m_p.fillRect(cut, shade);
    m_p.drawLine(plot.left(), y, plot.right(), y);
}

// The full-view button: a box with four corner marks, "back to the whole picture".
void StripChart::ChartPainter::fullViewMark()
{
    const QRect b = m_chart.fullViewButton(m_plot);
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setPen(QColor(70, 95, 150));
    m_p.setBrush(m_chart.m_hoverButton ? QColor(255, 220, 150) : QColor(235, 240, 250));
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

void StripChart::paintChart(QPainter &p, const QRect &rect) const
{
    ChartPainter(*this, p, rect).paint();
}

void StripChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChart(p, rect());
}

StripChart::Handle StripChart::handleAt(const QPoint &pos) const
{
    const Layout l = layout(rect());
    const QRect &plot = l.plot;
    const int reach = kArrowHalf + 3;
    auto near = [&](QPoint centre) {
        return std::abs(pos.x() - centre.x()) <= reach && std::abs(pos.y() - centre.y()) <= reach;
    };
    const int under = plot.bottom() + kArrowDepth / 2;
    if (near(QPoint(plot.left(), under)))
        return Handle::TimeStart;
    if (near(QPoint(plot.right(), under)))
        return Handle::TimeEnd;
    const bool leftUsed = axisInUse(Axis::Left) || !l.rightAxis;
    if (leftUsed && near(QPoint(plot.left() - kArrowDepth / 2, plot.top())))
        return Handle::LeftTop;
    if (leftUsed && near(QPoint(plot.left() - kArrowDepth / 2, plot.bottom())))
        return Handle::LeftBottom;
    if (l.rightAxis && near(QPoint(plot.right() + kArrowDepth / 2, plot.top())))
        return Handle::RightTop;
    if (l.rightAxis && near(QPoint(plot.right() + kArrowDepth / 2, plot.bottom())))
        return Handle::RightBottom;
    return Handle::None;
}

void StripChart::applyDrag(Handle handle, const QPoint &pos)
{
    const Layout l = layout(rect());
    const QRect &plot = l.plot;
    auto gain = [](double u) {
        if (u < 0.0)
            return u * kOutwardGain;
        if (u > 1.0)
            return 1.0 + (u - 1.0) * kOutwardGain;
        return u;
    };
    if (handle == Handle::TimeStart || handle == Handle::TimeEnd) {
        const auto [first, last] = visibleTimeRange();
        const double u = gain((pos.x() - plot.left()) / static_cast<double>(plot.width()));
        const double sample = first + u * (last - first);
        const bool following = m_timeMode != TimeMode::Fixed;
        if (handle == Handle::TimeStart) {
            const double newFirst = std::min(sample, last - kMinimumTimeSpan);
            if (following)
                setTimeSpan(last - newFirst);
            else
                setTimeRange(newFirst, last);
        } else {
            const double newLast = std::max(sample, first + kMinimumTimeSpan);
            if (following && newLast >= static_cast<double>(latest()))
                setTimeSpan(newLast - first);
            else
                setTimeRange(first, newLast);
        }
        return;
    }
    const Axis axis =
        handle == Handle::LeftTop || handle == Handle::LeftBottom ? Axis::Left : Axis::Right;
    const auto [low, high] = visibleValueRange(axis, size());
    // u runs from 0 at the plot's bottom to 1 at its top.
    const double u = gain((plot.bottom() + 1 - pos.y()) / static_cast<double>(plot.height()));
    const double value = low + u * (high - low);
    const double least = (high - low) * 1e-3;
    if (handle == Handle::LeftTop || handle == Handle::RightTop)
        setValueRange(axis, low, std::max(value, low + least));
    else
        setValueRange(axis, std::min(value, high - least), high);
}

void StripChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!isFullView() && fullViewButton(layout(rect()).plot).contains(pos)) {
        showFullView();
        return;
    }
    m_dragHandle = handleAt(pos);
    m_dragPos = pos;
    if (m_dragHandle != Handle::None)
        update();
}

void StripChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseMoved();
    if (m_dragHandle != Handle::None) {
        m_dragPos = pos;
        update();
        return;
    }
    const Handle hover = handleAt(pos);
    const bool button = !isFullView() && fullViewButton(layout(rect()).plot).contains(pos);
    if (hover != m_hoverHandle || button != m_hoverButton) {
        m_hoverHandle = hover;
        m_hoverButton = button;
        if (hover == Handle::TimeStart || hover == Handle::TimeEnd)
            setCursor(Qt::SizeHorCursor);
        else if (hover != Handle::None)
            setCursor(Qt::SizeVerCursor);
        else if (button)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
}

void StripChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_dragHandle == Handle::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Handle handle = m_dragHandle;
    m_dragHandle = Handle::None;
    applyDrag(handle, event->position().toPoint());
    update();
}

void StripChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton &&
        layout(rect()).plot.contains(event->position().toPoint()))
        showFullView();
}

void StripChart::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0) {
        event->ignore();
        return;
    }
    const double factor = std::pow(0.8, notches);
    const auto [first, last] = visibleTimeRange();
    if (m_timeMode == TimeMode::Fixed) {
        const QRect plot = layout(rect()).plot;
        const double u = std::clamp((event->position().x() - plot.left()) / plot.width(), 0.0, 1.0);
        const double at = first + u * (last - first);
        setTimeRange(at - (at - first) * factor, at + (last - at) * factor);
    } else {
        setTimeSpan((last - first) * factor);
    }
    event->accept();
}

void StripChart::leaveEvent(QEvent *event)
{
    if (m_hoverHandle != Handle::None || m_hoverButton) {
        m_hoverHandle = Handle::None;
        m_hoverButton = false;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

} // namespace tq::widgets
