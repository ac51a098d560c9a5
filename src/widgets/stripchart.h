#pragma once

#include "tracehistory.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace tq::widgets {

class ChartFileDialog;
class ChartMessages;

// A live strip chart: several traces plotted against the time of their points, each point one
// sample interval after the one before. Six caption slots: slot 0 is the title, slot 1 the
// value caption (written along the right value axis when a trace uses it, else along the left
// one), slots 2 to 5 the legend names of traces 1 to 4 (or of the traces setLegendTrace gives).
// The user drags the arrows at the plot's edges to zoom: the two under the time axis pick the
// start and end of the time shown, the pairs beside each value axis its top and bottom; a
// double-click or the corner button goes back to the full view. The history of each trace is
// bounded (TraceHistory) and a repaint draws at most two points per pixel column and trace.
// The context menu saves the chart as an image ("Save Image…") or its points as CSV ("Export
// Data…").
class StripChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTraceCount = 8;
    static constexpr int kCaptionSlots = 6;
    // Time shown by the full view until the points fill it, in seconds.
    static constexpr double kFullViewMinimumSeconds = 60.0;
    // Fewest samples a zoomed time axis shows.
    static constexpr double kMinimumTimeSpan = 10.0;

    enum class Axis { Left = 0, Right = 1 };

    explicit StripChart(QWidget *parent = nullptr);
    ~StripChart() override;

    // Forgets every point of every trace; captions, colours and visibility stay.
    void clear();
    // The time zoom: 0 shows every point since the last clear with the value axes fitted to
    // the points (the full view); each step above 0 halves the time shown, ending at the
    // newest point. Negative levels count as 0.
    void setTimeZoom(int level);
    // The zoom level last written with setTimeZoom.
    int timeZoom() const { return m_timeZoom; }

    // Makes slot (0 to 5) the one that setCaption(text) writes; other numbers are ignored.
    void selectCaptionSlot(int slot);
    // The caption slot that setCaption(text) writes.
    int selectedCaptionSlot() const { return m_captionSlot; }
    // Writes the caption of the selected slot.
    void setCaption(const QString &text);
    // Writes the caption of slot (0 to 5).
    void setCaption(int slot, const QString &text);
    // The caption of slot; empty for a number outside 0 to 5.
    QString caption(int slot) const;

    // Makes trace the one that setSelectedTraceVisible acts on; numbers outside the traces are
    // ignored.
    void selectTrace(int trace);
    // The selected trace.
    int selectedTrace() const { return m_selectedTrace; }
    // Shows or hides the selected trace.
    void setSelectedTraceVisible(bool visible);
    // Shows or hides trace (every trace starts shown).
    void setTraceVisible(int trace, bool visible);
    // True when trace is shown.
    bool isTraceVisible(int trace) const;
    // Appends a point to trace (kept in single precision); other trace numbers are ignored.
    void addPoint(double value, int trace);

    // Colour of trace.
    void setTraceColor(int trace, const QColor &color);
    QColor traceColor(int trace) const;
    // The legend's name for trace when no caption slot names it.
    void setTraceName(int trace, const QString &name);
    // The value axis a trace is plotted against (every trace starts on the left axis).
    void setTraceAxis(int trace, Axis axis);
    Axis traceAxis(int trace) const;
    // Which trace the legend caption of slot (2 to 5) names; slot s names trace s - 1 at start.
    void setLegendTrace(int slot, int trace);
    int legendTrace(int slot) const;
    // The legend's name for trace: the caption of the slot that names it, else its own name.
    QString legendName(int trace) const;
    // Unit written at the top of a value axis ("°C", "V").
    void setAxisUnit(Axis axis, const QString &unit);
    QString axisUnit(Axis axis) const;
    // A range the fitted value axis always includes (an empty range: none).
    void setAxisBaseRange(Axis axis, double low, double high);
    // The smallest span of a fitted value axis.
    void setAxisMinimumSpan(Axis axis, double span);
    // Time between two points of a trace, in seconds; sets the labels of the time axis.
    void setSampleInterval(double seconds);
    double sampleInterval() const { return m_sampleInterval; }

    // Back to the full view: all points since the clear, value axes fitted.
    void showFullView();
    // True while neither axis is zoomed.
    bool isFullView() const;
    // Shows the samples [first, last) and stops following the newest point.
    void setTimeRange(double first, double last);
    // Shows the newest span samples and follows new points.
    void setTimeSpan(double span);
    // Fixes a value axis to [low, high]; it no longer follows the points.
    void setValueRange(Axis axis, double low, double high);
    // The samples shown now, [first, last).
    std::pair<double, double> visibleTimeRange() const;
    // The values shown on axis, as the next repaint of a chart of size draws them.
    std::pair<double, double> visibleValueRange(Axis axis, QSize size) const;

    // Points appended to trace since the last clear.
    std::int64_t pointCount(int trace) const;
    // The history of trace.
    const TraceHistory &history(int trace) const;
    // Bytes held by the chart and the histories of its traces.
    std::size_t memoryBytes() const;

    // Draws the whole chart into rect; the widget's repaint uses it, and so can any painter.
    void paintChart(QPainter &painter, const QRect &rect) const;

    // The plot area inside a chart drawn into rect.
    QRect plotRect(const QRect &rect) const;

    // What the export asks from outside; each left null takes the real one (a QFileDialog,
    // message boxes).
    struct ExportServices {
        ChartFileDialog *fileDialog = nullptr;
        ChartMessages *messages = nullptr;
    };
    // Replaces the export's file dialog and messages.
    void setExportServices(const ExportServices &services);
    // "Save Image…": asks for a file and writes the chart as shown, PNG or SVG; a file that
    // cannot be written gets a message.
    void saveImageAs();
    // "Export Data…": asks for a file and writes the visible points as CSV; a file that cannot
    // be written gets a message.
    void exportDataAs();

signals:
    // The mouse moved over the chart.
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum class TimeMode { Full, Follow, Fixed };
    enum class Handle { None, TimeStart, TimeEnd, LeftTop, LeftBottom, RightTop, RightBottom };

    struct Trace {
        TraceHistory history;
        QColor color;
        QString name;
        Axis axis = Axis::Left;
        bool visible = true;
    };

    struct ValueAxis {
        QString unit;
        double baseLow = 0.0;
        double baseHigh = 0.0; // baseHigh <= baseLow: no base range
        double minimumSpan = 1.0;
        bool fixed = false;
        double low = 0.0;
        double high = 1.0;
    };

    struct Layout;
    class ChartPainter; // one repaint, layer by layer
    struct AxisScale {
        double low = 0.0;
        double high = 1.0;
        double step = 0.5;
        bool used = false;
    };

    Layout layout(const QRect &rect) const;
    std::int64_t latest() const;
    double fullViewEnd() const;
    // The envelope of every shown trace for a plot that is columns pixels wide.
    void computeEnvelopes(double first, double last, int columns) const;
    AxisScale fitAxis(Axis axis, int plotHeight) const;
    Handle handleAt(const QPoint &pos) const;
    QRect fullViewButton(const QRect &plot) const;
    void applyDrag(Handle handle, const QPoint &pos);
    void scheduleRepaint();
    bool axisInUse(Axis axis) const;
    // Runs the file dialog, then write(path); a failure goes to the message sink.
    void exportTo(const QString &caption, const QString &filters,
                  bool (*write)(const StripChart &, const QString &, QString *));

    std::array<Trace, kTraceCount> m_traces;
    std::array<QString, kCaptionSlots> m_captions;
    std::array<int, kCaptionSlots> m_legendTrace{};
    std::array<ValueAxis, 2> m_axes;
    int m_captionSlot = 0;
    int m_selectedTrace = 0;
    int m_timeZoom = 0;
    double m_sampleInterval = 0.05;

    TimeMode m_timeMode = TimeMode::Full;
    double m_timeSpan = 0.0;  // Follow: samples shown up to the newest
    double m_timeFirst = 0.0; // Fixed: [first, last)
    double m_timeLast = 0.0;

    Handle m_dragHandle = Handle::None;
    QPoint m_dragPos;
    Handle m_hoverHandle = Handle::None;
    bool m_hoverButton = false;
    QTimer m_repaintTimer;

    ExportServices m_export;
    std::unique_ptr<ChartFileDialog> m_ownFileDialog;
    std::unique_ptr<ChartMessages> m_ownMessages;

    // Scratch space of a repaint: one column envelope per trace.
    mutable std::vector<MinMax> m_envelopes;
    mutable int m_envelopeColumns = 0;
    // The plot area of the last repaint, drawn offscreen.
    mutable QImage m_plotLayer;
};

} // namespace tq::widgets
