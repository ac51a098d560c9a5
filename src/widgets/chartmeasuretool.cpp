/*
 * Adds measurement cursors to a strip chart, along with the actions around them: removing them,
 * exporting the data between them, statistics, per-trace histograms, and a separate window holding
 * a mirrored copy of the chart with its own tool. The tool watches the chart through an event
 * filter. A mouse press places or grabs a cursor, a drag moves it, and keys step, switch or remove
 * cursors. Each change goes through cursorsMoved, which updates the actions, refreshes an open
 * statistics window and repaints the transparent overlay. Statistics and histograms use span():
 * the cursors' span when they have one, otherwise the visible range.
 */
#include "chartmeasuretool.h"

#include "chartexport.h"
#include "chartmeasure.h"
#include "escapeclose.h"
#include "histogramwindow.h"
#include "statisticswindow.h"
#include "stripchart.h"
#include "windowplacement.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tq::widgets {

namespace {

// A press within this many pixels of a cursor, measured horizontally, grabs that cursor.
constexpr double kGrabPixels = 4.0;

} // namespace

// Draws the cursors and the readout over the chart; lets every mouse event through to it.
class ChartMeasureTool::Overlay : public QWidget {
public:
    Overlay(ChartMeasureTool &tool, QWidget *chart) : QWidget(chart), m_tool(tool)
    {
        // Mouse events pass through to the chart, where eventFilter sees them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The overlay covers the whole chart; the Resize case in eventFilter keeps it that way.
        setGeometry(chart->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const StripChart &chart = m_tool.m_chart;
        m_tool.m_cursors.paint(painter, chart.plotRect(chart.rect()), chart.visibleTimeRange(),
                               m_tool.readout());
        // Every repaint also runs changed(), so the actions and an open statistics window keep up
        // with what the chart now shows.
        m_tool.changed();
    }

private:
    ChartMeasureTool &m_tool;
};

ChartMeasureTool::ChartMeasureTool(StripChart &chart, const TraceScales &scales)
    : QObject(&chart), m_chart(chart), m_scales(scales), m_overlay(new Overlay(*this, &chart))
{
    for (int t = 0; t < ChartModel::kTraceCount; ++t)
        chart.setTraceCodeScale(t, scales[static_cast<std::size_t>(t)]);
    chart.installEventFilter(this);
    // Save Image keeps what the screen shows: the cursors and their readout over the chart.
    chart.setImageOverlay([this](QPainter &painter, const QRect &rect) {
        m_cursors.paint(painter, m_chart.plotRect(rect), m_chart.visibleTimeRange(), readout());
    });
    m_remove = new QAction(QStringLiteral("Remove Cursors"), &chart);
    connect(m_remove, &QAction::triggered, this, [this] {
        m_cursors.remove();
        cursorsMoved();
    });
    m_export = new QAction(QStringLiteral("Export Data Between Cursors\u2026"), &chart);
    connect(m_export, &QAction::triggered, this, &ChartMeasureTool::exportBetweenCursors);
    auto *statistics = new QAction(QStringLiteral("Statistics\u2026"), &chart);
    connect(statistics, &QAction::triggered, this, [this] { openStatistics(); });
    m_histogramMenu = new QMenu(&chart);
    auto *histogram = new QAction(QStringLiteral("Histogram\u2026"), &chart);
    histogram->setMenu(m_histogramMenu);
    connect(m_histogramMenu, &QMenu::aboutToShow, this, &ChartMeasureTool::fillHistogramMenu);
    auto *separator = new QAction(&chart);
    separator->setSeparator(true);
    m_openWindow = new QAction(QStringLiteral("Open in Window"), &chart);
    connect(m_openWindow, &QAction::triggered, this, [this] { openWindow(); });
    chart.addActions({m_export, separator, statistics, histogram, m_remove, m_openWindow});
    // Remove and Export stay disabled until changed() finds cursors, or a span, to act on.
    m_remove->setEnabled(false);
    m_export->setEnabled(false);
}

ChartMeasureTool::~ChartMeasureTool()
{
    // Both windows are children of the chart's window, not of this tool, so the tool deletes them
    // itself.
    delete m_statistics.data();
    delete m_histogram.data();
}

void ChartMeasureTool::setScales(const TraceScales &scales)
{
    m_scales = scales;
    for (int t = 0; t < ChartModel::kTraceCount; ++t)
        m_chart.setTraceCodeScale(t, scales[static_cast<std::size_t>(t)]);
    m_overlay->update();
    // The window's tool takes the same scales, so the copy's cursors and statistics read them too.
    if (m_windowTool)
        m_windowTool->setScales(scales);
}

QWidget &ChartMeasureTool::openWindow()
{
    if (!m_window) {
        // A child of the chart with a window's flag: its own frame, closed with the chart.
        m_window = new QWidget(&m_chart, Qt::Window);
        auto *copy = new StripChart(m_window);
        // The copy and its tool share this tool's file dialog and message services.
        copy->setExportServices({m_fileDialog, m_messages});
        m_windowTool = new ChartMeasureTool(*copy, m_scales);
        m_windowTool->setFileServices(m_fileDialog, m_messages);
        // The copy's tool cannot open a window of its own.
        m_windowTool->m_openWindow->setVisible(false);
        connect(copy, &StripChart::captionsChanged, this, &ChartMeasureTool::titleWindow);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(copy);
        m_window->resize(960, 560);
        closeWithEscape(*m_window);
        // The chart mirrors itself into the copy, so the window follows the chart.
        m_chart.setMirror(copy);
        titleWindow();
        placeBeside(*m_window, *m_chart.window());
    }
    // On later calls the existing window is only shown, raised and focused again.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return *m_window;
}

void ChartMeasureTool::titleWindow()
{
    if (!m_window || !m_windowTool)
        return;
    const QString title = m_windowTool->m_chart.caption(0);
    m_window->setWindowTitle(title.isEmpty() ? QStringLiteral("Chart") : title);
}

bool ChartMeasureTool::handWindowTo(ChartMeasureTool &other)
{
    if (!m_window || !m_windowTool || &other == this)
        return false;
    // A window the other tool already holds is deleted, so the other tool keeps only the one
    // handed over.
    if (other.m_window)
        delete other.m_window.data();
    QWidget *window = m_window;
    ChartMeasureTool *windowTool = m_windowTool;
    m_window = nullptr;
    m_windowTool = nullptr;
    // The window's title follows the chart of the tool that holds it.
    disconnect(&windowTool->m_chart, &StripChart::captionsChanged, this, nullptr);
    connect(&windowTool->m_chart, &StripChart::captionsChanged, &other,
            &ChartMeasureTool::titleWindow);
    // Changing the parent hides a widget, so the visibility and geometry are saved first and put
    // back after.
    const bool shown = window->isVisible();
    const QRect geometry = window->geometry();
    window->setParent(&other.m_chart, Qt::Window);
    window->setGeometry(geometry);
    other.m_window = window;
    other.m_windowTool = windowTool;
    // Cursors placed on this chart's points mean nothing on the other's.
    windowTool->m_cursors.remove();
    windowTool->cursorsMoved();
    // The window's tool takes the receiving tool's scales, and the mirror is handed over so the
    // copy now follows the other chart.
    windowTool->setScales(other.m_scales);
    m_chart.handMirrorTo(other.m_chart);
    other.titleWindow();
    if (shown)
        window->show();
    return true;
}

StripChart *ChartMeasureTool::windowChart() const
{
    return m_windowTool ? &m_windowTool->m_chart : nullptr;
}

void ChartMeasureTool::setFileServices(ChartFileDialog *dialog, ChartMessages *messages)
{
    m_fileDialog = dialog;
    m_messages = messages;
}

QStringList ChartMeasureTool::readout() const
{
    return m_cursors.readout(m_chart.model(), m_scales);
}

std::pair<double, double> ChartMeasureTool::span() const
{
    return m_cursors.span().value_or(m_chart.visibleTimeRange());
}

void ChartMeasureTool::cursorsMoved()
{
    changed();
    m_overlay->update();
}

void ChartMeasureTool::changed()
{
    // Remove needs at least one cursor; Export needs a span.
    m_remove->setEnabled(m_cursors.count() > 0);
    m_export->setEnabled(m_cursors.span().has_value());
    if (m_statistics && m_statistics->isVisible())
        m_statistics->refresh();
}

StatisticsWindow &ChartMeasureTool::openStatistics()
{
    if (!m_statistics) {
        // The source runs on each refresh, so the figures always use the current cursors or
        // visible range and name which of the two they cover.
        m_statistics = new StatisticsWindow(m_chart.window());
        m_statistics->setAttribute(Qt::WA_DeleteOnClose);
        m_statistics->setSource([this] {
            const auto [first, last] = span();
            return chartStatistics(m_chart, m_scales, first, last,
                                   m_cursors.span() ? QStringLiteral("Between the cursors")
                                                    : QStringLiteral("Visible span"));
        });
        placeBeside(*m_statistics, *m_chart.window());
    }
    m_statistics->refresh();
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
    return *m_statistics;
}

HistogramWindow &ChartMeasureTool::openHistogram(int trace)
{
    if (!m_histogram) {
        m_histogram = new HistogramWindow(m_chart.window());
        m_histogram->setAttribute(Qt::WA_DeleteOnClose);
        placeBeside(*m_histogram, *m_chart.window());
    }
    // The source is set again on every call, so a window already open switches to the trace just
    // chosen. wholeRun reads the run's code counts; otherwise the span is counted with the trace's
    // scale, or a default CodeScale when the trace has none.
    m_histogram->setSource([this, trace](bool wholeRun) {
        if (wholeRun)
            return chartRunHistogram(m_chart, trace);
        const auto [first, last] = span();
        const text::CodeScale scale =
            m_scales[static_cast<std::size_t>(trace)].value_or(text::CodeScale{});
        return chartSpanHistogram(m_chart, trace, scale, first, last);
    });
    m_histogram->show();
    m_histogram->raise();
    m_histogram->activateWindow();
    return *m_histogram;
}

void ChartMeasureTool::fillHistogramMenu()
{
    m_histogramMenu->clear();
    // The menu is rebuilt each time it opens, with the same filter chartStatistics uses: the trace
    // has a scale, is shown and has points.
    for (int t = 0; t < StripChart::kTraceCount; ++t) {
        if (!m_scales[static_cast<std::size_t>(t)] || !m_chart.isTraceVisible(t) ||
            m_chart.pointCount(t) == 0)
            continue;
        const QString name = m_chart.legendName(t).isEmpty() ? QStringLiteral("Trace %1").arg(t)
                                                             : m_chart.legendName(t);
        connect(m_histogramMenu->addAction(name), &QAction::triggered, this,
                [this, t] { openHistogram(t); });
    }
}

void ChartMeasureTool::exportBetweenCursors()
{
    const auto range = m_cursors.span();
    if (!range)
        return;
    QtChartFileDialog qtDialog;
    QtChartMessages qtMessages;
    // When no services were set, local Qt ones are used for this call only.
    ChartFileDialog &dialog = m_fileDialog ? *m_fileDialog : qtDialog;
    ChartMessages &messages = m_messages ? *m_messages : qtMessages;
    const QString caption = QStringLiteral("Export Data");
    const std::optional<QString> path =
        dialog.chooseSaveFile(&m_chart, caption, QStringLiteral("CSV file (*.csv)"));
    QString error;
    // Nothing happens on Cancel; a failed write shows a warning with the path and the reason.
    if (path && !saveChartData(m_chart, *range, *path, &error))
        messages.show(QMessageBox::Warning, caption,
                      QStringLiteral("%1 could not be written: %2").arg(*path, error));
}

double ChartMeasureTool::sampleAt(double x) const
{
    const QRect plot = m_chart.plotRect(m_chart.rect());
    const auto [first, last] = m_chart.visibleTimeRange();
    // Maps x to a slot, clamped to the plot's edges: with plot left 50, width 401 and range [1000,
    // 1400], x 250 gives u 0.5 and slot 1200. max(1, …) avoids dividing by zero on a plot one
    // pixel wide or less.
    const double u = std::clamp((x - plot.left()) / std::max(1, plot.width() - 1), 0.0, 1.0);
    return first + u * (last - first);
}

double ChartMeasureTool::pixelOf(double sample) const
{
    const QRect plot = m_chart.plotRect(m_chart.rect());
    const auto [first, last] = m_chart.visibleTimeRange();
    // The inverse of sampleAt: slot 1200 maps back to pixel 250 in the same example; 1e-9 keeps an
    // empty range from dividing by zero.
    return plot.left() + (sample - first) / std::max(last - first, 1e-9) * (plot.width() - 1);
}

bool ChartMeasureTool::mouse(QEvent *event)
{
    const auto *e = static_cast<QMouseEvent *>(event);
    const QPoint pos = e->position().toPoint();
    const ChartLayout layout = m_chart.chartLayout(m_chart.rect());
    if (event->type() == QEvent::MouseButtonPress) {
        // Presses other than the left button, outside the plot or on the full-view button are left
        // to the chart.
        if (e->button() != Qt::LeftButton || !layout.plot.contains(pos) ||
            layout.fullViewButton.contains(pos))
            return false;
        m_dragged = -1;
        // When several cursors lie within reach, the last one in order is grabbed.
        for (int i = 0; i < m_cursors.count(); ++i) {
            if (std::abs(pixelOf(*m_cursors.position(i)) - pos.x()) <= kGrabPixels)
                m_dragged = i;
        }
        if (m_dragged < 0) {
            // A press away from every cursor places a new one there and drags it.
            m_cursors.place(sampleAt(pos.x()));
            m_dragged = m_cursors.active();
        }
    } else if (event->type() == QEvent::MouseMove && m_dragged >= 0) {
        m_cursors.moveTo(m_dragged, sampleAt(pos.x()));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_dragged = -1;
        return false;
    } else {
        return false;
    }
    cursorsMoved();
    return false; // the chart's zoom sees every event too
}

bool ChartMeasureTool::key(QEvent *event)
{
    const auto *e = static_cast<QKeyEvent *>(event);
    if (m_cursors.count() == 0)
        return false;
    const QRect plot = m_chart.plotRect(m_chart.rect());
    const auto [first, last] = m_chart.visibleTimeRange();
    // One step is the time one pixel spans, ten with Shift: 400 slots over 401 pixels give 1 slot,
    // or 10 with Shift.
    const double pixel = (last - first) / std::max(1, plot.width() - 1);
    const double step = (e->modifiers() & Qt::ShiftModifier) ? 10 * pixel : pixel;
    switch (e->key()) {
    case Qt::Key_Left:
        m_cursors.moveActive(-step, first, last);
        break;
    case Qt::Key_Right:
        m_cursors.moveActive(step, first, last);
        break;
    case Qt::Key_Space:
        m_cursors.switchActive();
        break;
    case Qt::Key_Escape:
        m_cursors.remove();
        break;
    default:
        return false;
    }
    cursorsMoved();
    // Handled keys are consumed; with no cursors every key goes on to the chart.
    return true;
}

bool ChartMeasureTool::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_chart)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        m_overlay->setGeometry(m_chart.rect());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(event);
    case QEvent::KeyPress:
        return key(event);
    case QEvent::ShortcutOverride:
        // Escape removes the cursors before it closes the window the chart is in.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || m_cursors.count() == 0)
            return false;
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace tq::widgets
