/*
 * Implements the strip chart widget. Each setter changes the model or viewport, calls changed()
 * when something drawn moved, and repeats the same call on the mirror so a following chart stays
 * in step. New points bump nothing and only schedule a delayed repaint. paintEvent compares the
 * state it is about to draw with the last whole repaint to choose between drawing the plot's
 * inside, the plot with the time labels' row, or the whole chart. The generation counter that
 * changed() advances invalidates both that painted state and the cached layout, so any setting
 * change forces a whole repaint.
 */
#include "stripchart.h"

#include "chartexport.h"
#include "chartpainter.h"
#include "focusframe.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace tq::widgets {

namespace {

// Points arriving while a repaint is pending join it, so a fast stream causes at most one
// points-only repaint per 40 ms, about 25 a second.
constexpr int kRepaintDelayMs = 40;

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
    // Tracking lets the zoom controller and the mouseMoved signal see moves with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background before painting, so pixels outside a partial repaint's clip
    // keep what the last paint drew; paintEvent's partial paths rely on that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    // Single-shot, and scheduleRepaint only starts it when idle, so a burst of points collapses
    // into one repaint when it fires.
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintDelayMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &StripChart::repaintPoints);

    // The widget's own actions form the context menu; the keyboard paths in event() and
    // keyPressEvent open this same menu.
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
    // Missing services are created on the first export and owned here; m_export then points at
    // them, so later exports reuse them. Services given by setExportServices are only pointed at,
    // not owned.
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
    // A cancelled dialog or a successful write ends quietly; only a failed write shows a warning
    // naming the path and the writer's error text.
    if (!path || write(*this, *path, &error))
        return;
    m_export.messages->show(QMessageBox::Warning, caption,
                            QStringLiteral("%1 could not be written: %2").arg(*path, error));
}

void StripChart::clear()
{
    // Points go first, then the viewport's envelopes; changed() then forces a whole repaint before
    // the mirror is cleared the same way.
    m_model.clearPoints();
    m_viewport.releaseEnvelopes();
    changed();
    forward([](StripChart &mirror) { mirror.clear(); });
}

void StripChart::setTimeZoom(int level)
{
    m_viewport.setTimeZoom(level);
    changed();
    forward([level](StripChart &mirror) { mirror.setTimeZoom(level); });
}

void StripChart::selectCaptionSlot(int slot)
{
    m_model.selectCaptionSlot(slot);
    forward([slot](StripChart &mirror) { mirror.selectCaptionSlot(slot); });
}

void StripChart::setCaption(const QString &text)
{
    setCaption(m_model.selectedCaptionSlot(), text);
}

void StripChart::setCaption(int slot, const QString &text)
{
    // The repaint and signal happen only when the model reports a real change, but the call is
    // forwarded either way, so the mirror decides for itself.
    if (m_model.setCaption(slot, text)) {
        changed();
        emit captionsChanged();
    }
    forward([&](StripChart &mirror) { mirror.setCaption(slot, text); });
}

QString StripChart::caption(int slot) const
{
    return m_model.caption(slot);
}

void StripChart::selectTrace(int trace)
{
    m_model.selectTrace(trace);
    forward([trace](StripChart &mirror) { mirror.selectTrace(trace); });
}

void StripChart::setSelectedTraceVisible(bool visible)
{
    setTraceVisible(m_model.selectedTrace(), visible);
}

void StripChart::setTraceVisible(int trace, bool visible)
{
    if (m_model.setTraceVisible(trace, visible))
        changed();
    forward([=](StripChart &mirror) { mirror.setTraceVisible(trace, visible); });
}

bool StripChart::isTraceVisible(int trace) const
{
    return m_model.isTraceVisible(trace);
}

void StripChart::addPoint(int trace, double seconds, double value)
{
    // Bad trace numbers and non-finite times are dropped before they can set the origin; a NaN
    // value is still accepted as an explicit gap.
    if (!ChartModel::isTrace(trace) || !std::isfinite(seconds))
        return;
    // The first accepted point sets the origin to its own time, and that origin is forwarded to
    // the mirror before the point is.
    if (!m_model.timeOrigin())
        setTimeOrigin(seconds);
    // The slot is computed once here; the mirror never runs addPoint, it receives the slot through
    // putPoint.
    putPoint(trace, m_model.slotOf(seconds), value);
}

void StripChart::putPoint(int trace, std::int64_t slot, double value)
{
    const std::optional<std::int64_t> used = m_model.addPointAt(trace, slot, value);
    // nullopt means the model did not take the point: nothing is repainted or forwarded.
    if (!used)
        return;
    // No changed(): the generation stays, so the repaint can be limited to the plot's inside.
    scheduleRepaint();
    // The mirror gets the slot actually used, not the one asked for, so both charts hold the point
    // in the same slot even when the model moved it to the next free one.
    forward([&](StripChart &mirror) { mirror.putPoint(trace, *used, value); });
}

void StripChart::setTimeOrigin(double seconds)
{
    // Nothing drawn moves: the slots of the points there are stay as they are.
    m_model.setTimeOrigin(seconds);
    forward([seconds](StripChart &mirror) { mirror.setTimeOrigin(seconds); });
}

void StripChart::setJoinLimit(double seconds)
{
    if (m_model.setJoinLimit(seconds))
        changed();
    forward([seconds](StripChart &mirror) { mirror.setJoinLimit(seconds); });
}

void StripChart::setTraceCodeScale(int trace, const std::optional<text::CodeScale> &scale)
{
    m_model.setCodeScale(trace, scale);
    forward([&](StripChart &mirror) { mirror.setTraceCodeScale(trace, scale); });
}

void StripChart::setMirror(StripChart *mirror)
{
    // m_mirror is a QPointer, so a destroyed mirror reads as null and forward() stops calling it.
    m_mirror = mirror;
    // A self-mirror is stored but never copied into or forwarded to, because forward() skips this.
    if (!mirror || mirror == this)
        return;
    // Model and view are copied whole; changed() then makes the mirror repaint fully, and
    // captionsChanged lets its listeners reread the captions it took.
    mirror->m_model = m_model;
    mirror->m_viewport.copyViewFrom(m_viewport);
    mirror->changed();
    emit mirror->captionsChanged();
}

void StripChart::handMirrorTo(StripChart &other)
{
    // Detach first, then other copies itself into the old mirror. If other already was the mirror,
    // it is only detached and follows nobody.
    StripChart *mirror = m_mirror;
    setMirror(nullptr);
    if (mirror && mirror != &other)
        other.setMirror(mirror);
}

void StripChart::setTraceColor(int trace, const QColor &color)
{
    if (m_model.setTraceColor(trace, color))
        changed();
    forward([&](StripChart &mirror) { mirror.setTraceColor(trace, color); });
}

QColor StripChart::traceColor(int trace) const
{
    // A number outside the traces gives an invalid QColor rather than touching the model.
    return ChartModel::isTrace(trace) ? m_model.trace(trace).color : QColor();
}

void StripChart::setTraceName(int trace, const QString &name)
{
    if (m_model.setTraceName(trace, name))
        changed();
    forward([&](StripChart &mirror) { mirror.setTraceName(trace, name); });
}

void StripChart::setTraceAxis(int trace, Axis axis)
{
    if (m_model.setTraceAxis(trace, axis))
        changed();
    forward([=](StripChart &mirror) { mirror.setTraceAxis(trace, axis); });
}

StripChart::Axis StripChart::traceAxis(int trace) const
{
    // Out-of-range trace numbers report the left axis, the same axis every trace starts on.
    return ChartModel::isTrace(trace) ? m_model.trace(trace).axis : Axis::Left;
}

void StripChart::setLegendTrace(int slot, int trace)
{
    if (m_model.setLegendTrace(slot, trace))
        changed();
    forward([=](StripChart &mirror) { mirror.setLegendTrace(slot, trace); });
}

int StripChart::legendTrace(int slot) const
{
    return m_model.legendTrace(slot);
}

QString StripChart::legendName(int trace) const
{
    return m_model.legendName(trace);
}

void StripChart::setAxisUnit(Axis axis, const QString &unit)
{
    m_model.setAxisUnit(axis, unit);
    changed();
    forward([&](StripChart &mirror) { mirror.setAxisUnit(axis, unit); });
}

QString StripChart::axisUnit(Axis axis) const
{
    return m_model.axisUnit(axis);
}

void StripChart::setAxisBaseRange(Axis axis, double low, double high)
{
    m_viewport.setAxisBaseRange(axis, low, high);
    changed();
    forward([=](StripChart &mirror) { mirror.setAxisBaseRange(axis, low, high); });
}

void StripChart::setAxisMinimumSpan(Axis axis, double span)
{
    m_viewport.setAxisMinimumSpan(axis, span);
    changed();
    forward([=](StripChart &mirror) { mirror.setAxisMinimumSpan(axis, span); });
}

void StripChart::setSampleInterval(double seconds)
{
    if (m_model.setSampleInterval(seconds))
        changed();
    forward([seconds](StripChart &mirror) { mirror.setSampleInterval(seconds); });
}

void StripChart::showFullView()
{
    setTimeZoom(0);
}

bool StripChart::isFullView() const
{
    return m_viewport.isFullView();
}

void StripChart::setTimeRange(double first, double last)
{
    if (m_viewport.setTimeRange(first, last))
        changed();
    forward([=](StripChart &mirror) { mirror.setTimeRange(first, last); });
}

void StripChart::setTimeSpan(double span)
{
    if (m_viewport.setTimeSpan(span))
        changed();
    forward([span](StripChart &mirror) { mirror.setTimeSpan(span); });
}

void StripChart::setValueRange(Axis axis, double low, double high)
{
    if (m_viewport.setValueRange(axis, low, high))
        changed();
    forward([=](StripChart &mirror) { mirror.setValueRange(axis, low, high); });
}

std::pair<double, double> StripChart::visibleTimeRange() const
{
    return m_viewport.visibleTimeRange();
}

std::pair<double, double> StripChart::visibleValueRange(Axis axis, QSize size) const
{
    return m_viewport.visibleValueRange(axis, plotRect(QRect(QPoint(0, 0), size)));
}

std::int64_t StripChart::pointCount(int trace) const
{
    // Out-of-range trace numbers count 0 points.
    return ChartModel::isTrace(trace) ? m_model.trace(trace).history.pointCount() : 0;
}

const TraceHistory &StripChart::history(int trace) const
{
    return m_model.trace(trace).history;
}

std::size_t StripChart::memoryBytes() const
{
    // sizeof(*this) already counts the model and viewport objects inline. Subtracting them and
    // adding their own memoryBytes() counts their heap data without double counting, plus the
    // offscreen plot image.
    return sizeof(*this) - sizeof(m_model) - sizeof(m_viewport) + m_model.memoryBytes() +
           m_viewport.memoryBytes() + static_cast<std::size_t>(m_plotLayer.sizeInBytes());
}

void StripChart::changed()
{
    // The generation is part of PaintedState and keys the layout cache, so bumping it makes the
    // next paint a whole one with a fresh layout.
    ++m_generation;
    update();
}

StripChart::PaintedState StripChart::stateOf(const ChartPainter *painter) const
{
    PaintedState state;
    state.generation = m_generation;
    state.size = size();
    state.dpr = devicePixelRatioF();
    state.focus = hasFocus();
    state.pointer = m_zoom.pointer();
    state.fullView = isFullView();
    // Without a painter, time and value axes stay default-built; pointsRepaintRegion fills them in
    // itself.
    if (painter != nullptr) {
        state.time = painter->timeAxis();
        state.values = painter->valueAxes();
    }
    return state;
}

StripChart::Change StripChart::changeSince(const PaintedState &state) const
{
    // No whole repaint recorded yet: nothing can be reused.
    if (!m_painted)
        return Change::More;
    if (*m_painted == state)
        return Change::None;
    // A full view's time axis grows with every point, so its ticks and labels move while the
    // rest of the frame stays: that alone redraws only the plot and the labels' row.
    PaintedState sameTime = state;
    // The previous ticks and step are copied over. If the states now match, only the time ticks
    // differ. For example, a growing full view whose labels shift from 0–60 s to 0–61 s gives
    // TimeAxis.
    sameTime.time.ticks = m_painted->time.ticks;
    sameTime.time.step = m_painted->time.step;
    return *m_painted == sameTime ? Change::TimeAxis : Change::More;
}

QRect StripChart::plotInside(const ChartLayout &layout)
{
    // Shrinking by one pixel keeps the plot's border, drawn by the last whole paint, outside the
    // partial repaint.
    return layout.plot.adjusted(1, 1, -1, -1);
}

QRegion StripChart::plotAndTimeLabels(const ChartLayout &layout) const
{
    // The row spans the whole widget width, not just the plot's, so labels near the plot's ends
    // are covered.
    const QRect labelRow(0, layout.timeLabels.top(), width(), layout.timeLabels.height());
    return QRegion(plotInside(layout)) + labelRow;
}

QRegion StripChart::pointsRepaintRegion() const
{
    // Worked out without fitting the value axes, which needs every trace's envelope: they are
    // taken to stand, and the repaint itself finds out when they moved.
    if (!m_painted)
        return rect();
    const ChartLayout layout = chartLayout(rect());
    const auto [first, last] = m_viewport.visibleTimeRange();
    PaintedState state = stateOf(nullptr);
    // The time axis is computed the way the paint will compute it. The value axes are taken as
    // unchanged; if they did move, paintEvent sees More and requests a whole update itself.
    state.time = ChartTimeAxis::compute(first, last, m_model.sampleInterval(), layout.plot);
    state.values = m_painted->values;
    switch (changeSince(state)) {
    case Change::None:
        return plotInside(layout);
    case Change::TimeAxis:
        return plotAndTimeLabels(layout);
    case Change::More:
        break;
    }
    // Reached only for Change::More.
    return rect();
}

void StripChart::repaintPoints()
{
    update(pointsRepaintRegion());
}

void StripChart::scheduleRepaint()
{
    // A hidden chart schedules nothing, and a running timer already covers the new point.
    if (isVisible() && !m_repaintTimer.isActive())
        m_repaintTimer.start();
}

ChartLayout StripChart::chartLayout(const QRect &rect) const
{
    // Every setting the layout reads moves the generation on.
    if (!m_layout || m_layout->generation != m_generation || m_layout->rect != rect)
        m_layout = CachedLayout{m_generation, rect, ChartLayout::compute(m_model, rect)};
    return m_layout->layout;
}

QRect StripChart::plotRect(const QRect &rect) const
{
    return chartLayout(rect).plot;
}

void StripChart::paintChart(QPainter &painter, const QRect &rect) const
{
    const ChartLayout layout = chartLayout(rect);
    const ChartScene scene{m_model, m_viewport, layout, m_zoom.pointer(), m_plotLayer};
    ChartPainter(scene, painter, rect).paint();
}

void StripChart::paintImageOverlay(QPainter &painter, const QRect &rect) const
{
    if (m_imageOverlay)
        m_imageOverlay(painter, rect);
}

void StripChart::paintEvent(QPaintEvent *event)
{
    // New points alone repaint the inside of the plot, and the time axis's labels when its
    // ticks moved; anything else, the whole chart.
    QPainter p(this);
    const ChartLayout layout = chartLayout(rect());
    const ChartScene scene{m_model, m_viewport, layout, m_zoom.pointer(), m_plotLayer};
    ChartPainter painter(scene, p, rect());
    const PaintedState state = stateOf(&painter);
    const Change change = changeSince(state);
    // Nothing around the plot changed and the dirty area lies inside it, so only the plot is drawn
    // and m_painted stays as it is.
    if (change == Change::None && plotInside(layout).contains(event->rect())) {
        painter.paintPlot();
        return;
    }
    // The system clip holds the painting to the event's region. What lies outside it stays
    // what the last whole repaint drew: still right when nothing around the plot changed, or
    // when only the time axis moved and the region covers the plot and the labels' row.
    painter.paint();
    // The frame is drawn after the chart so it lies on top.
    if (hasFocus())
        drawFocusFrame(p, rect(), *this);
    // The partial paint leaves the chart right when nothing changed, or when only the time axis
    // moved and the region covered the plot and the labels' row completely.
    const bool stillTrue =
        change == Change::None || (change == Change::TimeAxis &&
                                   plotAndTimeLabels(layout).subtracted(event->region()).isEmpty());
    // A region covering the whole widget also makes this paint a whole one.
    if (stillTrue || event->rect().contains(rect())) {
        m_painted = state;
    } else {
        m_painted.reset(); // part of a changed chart drawn: the rest waits for a whole repaint
        update();
    }
}

void StripChart::mousePressEvent(QMouseEvent *event)
{
    // Presses the zoom controller does not take go on to QWidget's default handling.
    if (!m_zoom.press(*event))
        QWidget::mousePressEvent(event);
}

void StripChart::mouseMoveEvent(QMouseEvent *event)
{
    // Emitted on every move, before the zoom controller sees it.
    emit mouseMoved();
    m_zoom.move(*event);
}

void StripChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_zoom.release(*event))
        QWidget::mouseReleaseEvent(event);
}

void StripChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_zoom.doubleClick(*event);
}

void StripChart::wheelEvent(QWheelEvent *event)
{
    // Ignored wheels propagate to the parent widget.
    if (m_zoom.wheel(*event))
        event->accept();
    else
        event->ignore();
}

void StripChart::leaveEvent(QEvent *event)
{
    m_zoom.leave();
    QWidget::leaveEvent(event);
}

QPoint StripChart::keyboardMenuPoint() const
{
    // Eight pixels in from the corner, so the menu opens inside the plot.
    return plotRect(rect()).topLeft() + QPoint(8, 8);
}

bool StripChart::event(QEvent *event)
{
    // A context menu asked for from the keyboard, here or by the platform's own Menu key (which
    // aims at the middle of the widget), opens at the plot's top left corner.
    if (event->type() != QEvent::ContextMenu)
        return QWidget::event(event);
    const auto *menu = static_cast<QContextMenuEvent *>(event);
    // Mouse menus, and keyboard menus already at the plot's corner (such as the one keyPressEvent
    // sends), pass through unchanged; this also stops the replacement event below from being
    // redirected again.
    if (menu->reason() != QContextMenuEvent::Keyboard || menu->pos() == keyboardMenuPoint())
        return QWidget::event(event);
    const QPoint at = keyboardMenuPoint();
    // The replacement keeps the original modifiers.
    QContextMenuEvent atThePlot(QContextMenuEvent::Keyboard, at, mapToGlobal(at),
                                menu->modifiers());
    return QWidget::event(&atThePlot);
}

void StripChart::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's ways to the context menu.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    // Only plain Shift+F10 counts; with any other modifier added the key goes to QWidget.
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPoint at = keyboardMenuPoint();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    // Sent synchronously through event() above, which lets it through unchanged since it is
    // already at the corner.
    QCoreApplication::sendEvent(this, &menu);
    event->accept();
}

} // namespace tq::widgets
