#include "stripchart.h"

#include "chartexport.h"
#include "chartpainter.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tq::widgets {

namespace {

constexpr int kRepaintDelayMs = 40;

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent)
{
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
    m_model.clearPoints();
    m_viewport.releaseEnvelopes();
    update();
}

void StripChart::setTimeZoom(int level)
{
    m_viewport.setTimeZoom(level);
    update();
}

void StripChart::selectCaptionSlot(int slot)
{
    m_model.selectCaptionSlot(slot);
}

void StripChart::setCaption(const QString &text)
{
    setCaption(m_model.selectedCaptionSlot(), text);
}

void StripChart::setCaption(int slot, const QString &text)
{
    if (m_model.setCaption(slot, text))
        update();
}

QString StripChart::caption(int slot) const
{
    return m_model.caption(slot);
}

void StripChart::selectTrace(int trace)
{
    m_model.selectTrace(trace);
}

void StripChart::setSelectedTraceVisible(bool visible)
{
    setTraceVisible(m_model.selectedTrace(), visible);
}

void StripChart::setTraceVisible(int trace, bool visible)
{
    if (m_model.setTraceVisible(trace, visible))
        update();
}

bool StripChart::isTraceVisible(int trace) const
{
    return m_model.isTraceVisible(trace);
}

void StripChart::addPoint(double value, int trace)
{
    if (m_model.addPoint(value, trace))
        scheduleRepaint();
}

void StripChart::setTraceColor(int trace, const QColor &color)
{
    if (m_model.setTraceColor(trace, color))
        update();
}

QColor StripChart::traceColor(int trace) const
{
    return ChartModel::isTrace(trace) ? m_model.trace(trace).color : QColor();
}

void StripChart::setTraceName(int trace, const QString &name)
{
    if (m_model.setTraceName(trace, name))
        update();
}

void StripChart::setTraceAxis(int trace, Axis axis)
{
    if (m_model.setTraceAxis(trace, axis))
        update();
}

StripChart::Axis StripChart::traceAxis(int trace) const
{
    return ChartModel::isTrace(trace) ? m_model.trace(trace).axis : Axis::Left;
}

void StripChart::setLegendTrace(int slot, int trace)
{
    if (m_model.setLegendTrace(slot, trace))
        update();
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
    update();
}

QString StripChart::axisUnit(Axis axis) const
{
    return m_model.axisUnit(axis);
}

void StripChart::setAxisBaseRange(Axis axis, double low, double high)
{
    m_viewport.setAxisBaseRange(axis, low, high);
    update();
}

void StripChart::setAxisMinimumSpan(Axis axis, double span)
{
    m_viewport.setAxisMinimumSpan(axis, span);
    update();
}

void StripChart::setSampleInterval(double seconds)
{
    if (m_model.setSampleInterval(seconds))
        update();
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
        update();
}

void StripChart::setTimeSpan(double span)
{
    if (m_viewport.setTimeSpan(span))
        update();
}

void StripChart::setValueRange(Axis axis, double low, double high)
{
    if (m_viewport.setValueRange(axis, low, high))
        update();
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
    return ChartModel::isTrace(trace) ? m_model.trace(trace).history.count() : 0;
}

const TraceHistory &StripChart::history(int trace) const
{
    return m_model.trace(trace).history;
}

std::size_t StripChart::memoryBytes() const
{
    return sizeof(*this) - sizeof(m_model) - sizeof(m_viewport) + m_model.memoryBytes() +
           m_viewport.memoryBytes() + static_cast<std::size_t>(m_plotLayer.sizeInBytes());
}

void StripChart::scheduleRepaint()
{
    if (isVisible() && !m_repaintTimer.isActive())
        m_repaintTimer.start();
}

ChartLayout StripChart::chartLayout(const QRect &rect) const
{
    return ChartLayout::compute(m_model, rect);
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

void StripChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChart(p, rect());
}

void StripChart::mousePressEvent(QMouseEvent *event)
{
    if (!m_zoom.press(*event))
        QWidget::mousePressEvent(event);
}

void StripChart::mouseMoveEvent(QMouseEvent *event)
{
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

} // namespace tq::widgets
