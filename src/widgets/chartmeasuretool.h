#pragma once

#include "chartcursors.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace tq::widgets {

class ChartFileDialog;
class ChartMessages;
class HistogramWindow;
class StatisticsWindow;
class StripChart;

// Measuring on a strip chart: two vertical cursors placed and dragged with the left button in
// the plot, moved with the arrow keys while the chart has the focus (Shift: ten times as far,
// Space: the other cursor), removed with Escape or "Remove Cursors"; a readout over the plot
// with the time at each cursor, the time between them and each shown trace's value at each and
// the difference; the context menu's "Statistics…" (a window that follows the span), the
// "Histogram…" of a trace and "Export Data Between Cursors…". The span measured is the one
// between the cursors, or the visible one without them. The tool is a child of the chart.
class ChartMeasureTool : public QObject {
    Q_OBJECT
public:
    // Measures on chart, whose traces read as codes through scales.
    ChartMeasureTool(StripChart &chart, const TraceScales &scales);
    ~ChartMeasureTool() override;

    // Replaces the scales (a device change).
    void setScales(const TraceScales &scales);
    const ChartCursors &cursors() const { return m_cursors; }
    // The readout's lines as painted.
    QStringList readout() const;
    // The slots measured, [first, last): between the cursors, else the visible ones.
    std::pair<double, double> span() const;
    // The statistics window; opened (and shown) on first use, then brought forward with the
    // keyboard's focus.
    StatisticsWindow &openStatistics();
    // The histogram window of trace over the span; opened (and shown) on first use, then brought
    // forward with the keyboard's focus.
    HistogramWindow &openHistogram(int trace);
    // "Open in Window": a resizable window of the chart's own with a live copy of the chart and
    // its own cursors, readout and statistics; opened (and shown) on first use, then reused. It
    // follows every change of what the chart shows; its title is the chart's; Escape closes it
    // (after the cursors, when there are any).
    QWidget &openWindow();
    // The chart in that window; nullptr before it opens.
    StripChart *windowChart() const;
    // Hands the window, if one is open, to other's chart: it copies that chart, follows it from
    // now on and closes with it; a window other had is closed. False when there was none.
    bool handWindowTo(ChartMeasureTool &other);
    // Writes the chart's points between the cursors as CSV (the chart's export format),
    // asking for the file; a file that cannot be written gets a message.
    void exportBetweenCursors();
    // Replaces the save dialog and the message boxes (tests); nullptr: the Qt ones.
    void setFileServices(ChartFileDialog *dialog, ChartMessages *messages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Overlay;
    bool mouse(QEvent *event);
    bool key(QEvent *event);
    double sampleAt(double x) const;
    double pixelOf(double sample) const;
    // The actions follow the cursors, the statistics the span.
    void changed();
    void cursorsMoved();
    void fillHistogramMenu();
    // The window's title: the chart's.
    void titleWindow();

    StripChart &m_chart;
    TraceScales m_scales;
    ChartCursors m_cursors;
    Overlay *m_overlay;
    int m_dragged = -1;
    QPointer<StatisticsWindow> m_statistics;
    QPointer<HistogramWindow> m_histogram;
    QPointer<QWidget> m_window;
    QPointer<ChartMeasureTool> m_windowTool;
    QAction *m_openWindow;
    QAction *m_remove;
    QAction *m_export;
    QMenu *m_histogramMenu;
    ChartFileDialog *m_fileDialog = nullptr;
    ChartMessages *m_messages = nullptr;
};

} // namespace tq::widgets
