#pragma once

#include "chartlayout.h"
#include "chartmodel.h"
#include "chartpainter.h"
#include "chartviewport.h"
#include "chartzoomcontroller.h"
#include "tracehistory.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace tq::widgets {

class ChartFileDialog;
class ChartMessages;

// A live strip chart: several traces plotted against the time their points were taken. The
// first point after a clear sets the time origin; time is cut into slots of the sample interval
// and each point goes in the slot of its time since the origin (or the next free one of its
// trace). A trace's line joins its points across slots without a point up to the join limit; a
// longer run, and a NaN point (an explicit gap), break it. Six caption slots: slot 0 is the
// title, slot 1 the value caption (written along the right value axis when a trace uses it,
// else along the left one), slots 2 to 5 the legend names of traces 1 to 4 (or of the traces
// setLegendTrace gives). The user drags the arrows at the plot's edges to zoom: the two under
// the time axis pick the start and end of the time shown, the pairs beside each value axis its
// top and bottom; a double-click or the corner button goes back to the full view. The history of
// each trace is bounded (TraceHistory) and a repaint draws at most two points per pixel column
// and trace. The context menu saves the chart as an image ("Save Image…") or its points as CSV
// ("Export Data…"); the Menu key and Shift+F10 open it too, at the plot's top left corner. The
// chart takes the focus by Tab or a click; a frame shows while it has it. The widget puts together
// its parts: the model (traces, captions, histories), the viewport (time and value ranges, axis
// fitting), the layout (where each part goes), the painter and the zoom controller (the mouse).
class StripChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTraceCount = ChartModel::kTraceCount;
    static constexpr int kCaptionSlots = ChartModel::kCaptionSlots;
    // Time shown by the full view until the points fill it, in seconds.
    static constexpr double kFullViewMinimumSeconds = ChartViewport::kFullViewMinimumSeconds;
    // Fewest slots a zoomed time axis shows.
    static constexpr double kMinimumTimeSpan = ChartViewport::kMinimumTimeSpan;

    using Axis = ChartAxis;

    explicit StripChart(QWidget *parent = nullptr);
    ~StripChart() override;

    // Forgets every point of every trace and the time origin; captions, colours and visibility
    // stay.
    void clear();
    // The time zoom: 0 shows every point since the last clear with the value axes fitted to
    // the points (the full view); each step above 0 halves the time shown, ending at the
    // newest point. Negative levels count as 0.
    void setTimeZoom(int level);
    // The zoom level last written with setTimeZoom.
    int timeZoom() const { return m_viewport.timeZoom(); }

    // Makes slot (0 to 5) the one that setCaption(text) writes; other numbers are ignored.
    void selectCaptionSlot(int slot);
    // The caption slot that setCaption(text) writes.
    int selectedCaptionSlot() const { return m_model.selectedCaptionSlot(); }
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
    int selectedTrace() const { return m_model.selectedTrace(); }
    // Shows or hides the selected trace.
    void setSelectedTraceVisible(bool visible);
    // Shows or hides trace (every trace starts shown).
    void setTraceVisible(int trace, bool visible);
    // True when trace is shown.
    bool isTraceVisible(int trace) const;
    // Adds a point to trace taken at seconds on the caller's steady clock (kept in single
    // precision; NaN: an explicit gap); the first point since the clear sets the time origin.
    // Other trace numbers and times that are not finite are ignored.
    void addPoint(int trace, double seconds, double value);
    // Makes seconds the time of the origin, as if the first point had been taken then; ignored
    // once the chart holds a point.
    void setTimeOrigin(double seconds);
    // The time of the origin on the caller's clock; nullopt until the first point after a clear.
    std::optional<double> timeOrigin() const { return m_model.timeOrigin(); }
    // The longest run without a point, in seconds, that a trace's line crosses (1 s at start).
    void setJoinLimit(double seconds);
    // The join limit in seconds.
    double joinLimit() const { return m_model.joinLimit(); }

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
    // Width of a slot in seconds (the chart's time resolution, 50 ms at start).
    void setSampleInterval(double seconds);
    double sampleInterval() const { return m_model.sampleInterval(); }

    // Back to the full view: all points since the clear, value axes fitted.
    void showFullView();
    // True while neither axis is zoomed.
    bool isFullView() const;
    // Shows the slots [first, last) and stops following the newest point.
    void setTimeRange(double first, double last);
    // Shows the newest span slots and follows new points.
    void setTimeSpan(double span);
    // Fixes a value axis to [low, high]; it no longer follows the points.
    void setValueRange(Axis axis, double low, double high);
    // The slots shown now, [first, last).
    std::pair<double, double> visibleTimeRange() const;
    // The values shown on axis, as the next repaint of a chart of size draws them.
    std::pair<double, double> visibleValueRange(Axis axis, QSize size) const;

    // Points added to trace since the last clear, explicit gaps included.
    std::int64_t pointCount(int trace) const;
    // The history of trace.
    const TraceHistory &history(int trace) const;
    // Bytes held by the chart and the histories of its traces.
    std::size_t memoryBytes() const;

    // Makes trace count each point's code of scale from now on (its whole-run histogram).
    void setTraceCodeScale(int trace, const std::optional<text::CodeScale> &scale);

    // Makes mirror show this chart: it takes a copy of every trace, caption, setting and view
    // now, then every point, clear and change of what the chart shows as it happens; nullptr
    // stops that.
    void setMirror(StripChart *mirror);
    // The chart that follows this one, if any.
    StripChart *mirror() const { return m_mirror; }
    // Makes the chart that follows this one follow other instead, which copies itself into it.
    void handMirrorTo(StripChart &other);

    // Draws the whole chart into rect; the widget's repaint uses it, and so can any painter.
    void paintChart(QPainter &painter, const QRect &rect) const;
    // What is drawn over the chart on screen by others (the measuring cursors and their
    // readout), drawn into a chart painted into rect; Save Image draws it over the chart.
    using OverlayPainter = std::function<void(QPainter &painter, const QRect &rect)>;
    void setImageOverlay(OverlayPainter overlay) { m_imageOverlay = std::move(overlay); }
    // Draws that overlay into rect (nothing without one).
    void paintImageOverlay(QPainter &painter, const QRect &rect) const;

    // The plot area inside a chart drawn into rect.
    QRect plotRect(const QRect &rect) const;
    // Where every part of the chart goes when drawn into rect.
    ChartLayout chartLayout(const QRect &rect) const;
    // What a repaint of new points redraws: the plot's inside while nothing around it moved,
    // with the time axis's row when only the time ticks moved, else the whole chart.
    QRegion pointsRepaintRegion() const;
    // What the chart shows: traces, captions, histories.
    const ChartModel &model() const { return m_model; }
    // How the chart is viewed: time and value ranges.
    const ChartViewport &viewport() const { return m_viewport; }

    // What the export asks from outside; each left null takes the real one (a QFileDialog,
    // message boxes).
    struct ExportServices {
        ChartFileDialog *fileDialog = nullptr;
        ChartMessages *messages = nullptr;
    };
    // Replaces the export's file dialog and messages.
    void setExportServices(const ExportServices &services);
    // "Save Image…": asks for a file and writes the chart as shown, PNG or SVG, with the cursors
    // and their readout when they are placed; a file that cannot be written gets a message.
    void saveImageAs();
    // "Export Data…": asks for a file and writes the visible points as CSV; a file that cannot
    // be written gets a message.
    void exportDataAs();

signals:
    // The mouse moved over the chart.
    void mouseMoved();
    // A caption changed, or the chart took another chart's captions.
    void captionsChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the last whole repaint drew around the traces: while it holds, new points repaint
    // only the inside of the plot (and the time axis's labels when only they moved).
    struct PaintedState {
        std::uint64_t generation = 0;
        QSize size;
        qreal dpr = 1.0;
        bool focus = false;
        ChartPointer pointer;
        bool fullView = true;
        ChartTimeAxis time;
        ChartValueAxes values;

        bool operator==(const PaintedState &) const = default;
    };

    // How far a repaint differs from the last whole one: not at all, in the time axis's
    // ticks and labels only, or in more.
    enum class Change { None, TimeAxis, More };

    // Where a context menu asked for from the keyboard opens: at the plot's top left corner.
    QPoint keyboardMenuPoint() const;
    // A setting the chart draws changed: the next repaint is a whole one.
    void changed();
    // The state of a repaint by painter; with none, of the settings, size and pointer alone.
    PaintedState stateOf(const ChartPainter *painter) const;
    Change changeSince(const PaintedState &state) const;
    // The plot's inside.
    static QRect plotInside(const ChartLayout &layout);
    // The plot's inside and the row of the time axis's labels across the whole chart: what a
    // repaint covers when only the time ticks moved.
    QRegion plotAndTimeLabels(const ChartLayout &layout) const;
    // The repaint timer: asks for the repaint of pointsRepaintRegion().
    void repaintPoints();
    void scheduleRepaint();
    // Puts a point in slot of trace (or the next free one) and passes it on to the mirror.
    void putPoint(int trace, std::int64_t slot, double value);
    // Calls change(mirror) when a chart follows this one.
    template <typename Change> void forward(Change change)
    {
        if (m_mirror && m_mirror != this)
            change(*m_mirror);
    }
    // Runs the file dialog, then write(path); a failure goes to the message sink.
    void exportTo(const QString &caption, const QString &filters,
                  bool (*write)(const StripChart &, const QString &, QString *));

    ChartModel m_model;
    ChartViewport m_viewport{m_model};
    ChartZoomController m_zoom{m_model, m_viewport, *this};
    QTimer m_repaintTimer;
    std::uint64_t m_generation = 0;
    std::optional<PaintedState> m_painted;

    QPointer<StripChart> m_mirror;
    ExportServices m_export;
    OverlayPainter m_imageOverlay;
    std::unique_ptr<ChartFileDialog> m_ownFileDialog;
    std::unique_ptr<ChartMessages> m_ownMessages;

    // The plot area of the last repaint, drawn offscreen.
    mutable QImage m_plotLayer;

    // The last layout worked out, for the settings of generation and a chart drawn into rect:
    // measuring the labels' fonts costs more than a repaint of new points.
    struct CachedLayout {
        std::uint64_t generation = 0;
        QRect rect;
        ChartLayout layout;
    };
    mutable std::optional<CachedLayout> m_layout;
};

} // namespace tq::widgets
