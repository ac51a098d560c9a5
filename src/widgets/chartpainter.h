#pragma once

#include "chartlayout.h"
#include "chartmodel.h"
#include "chartticks.h"
#include "chartviewport.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

class QPainter;

namespace tq::widgets {

class TraceLine;
struct RowMap;

// What one repaint of a strip chart reads: the model, its view, where the parts go, the
// pointer's arrows and the plot's offscreen image (kept between repaints so that a repaint
// allocates nothing).
struct ChartScene {
    const ChartModel &model;
    const ChartViewport &viewport;
    const ChartLayout &layout;
    const ChartPointer &pointer;
    QImage &plotLayer;
};

// One repaint of a strip chart, drawn in three layers from the bottom up: the back (the frame
// and the plot's grid), the middle (each trace's line or envelope) and the front (the axes with
// their labels, the captions, the legend and the zoom handles). The constructor works out what
// every layer shares: the time shown, the value scales, the ticks and the plot's image.
class ChartPainter {
public:
    using Scale = ChartViewport::Scale;

    // A repaint of scene into rect on painter.
    ChartPainter(const ChartScene &scene, QPainter &painter, const QRect &rect);
    // Draws every layer onto the painter, whose state it leaves as it found it.
    void paint();

private:
    using Ticks = std::vector<std::pair<int, double>>; // position, value

    void prepareLayer();
    void makeTicks();
    Ticks valueTicks(const Scale &s) const;
    double mapX(double sample) const;
    double mapY(const Scale &s, double v) const;
    const Scale &scaleOf(ChartAxis axis) const;

    // The back layer: the panel and the plot's ground and grid.
    void paintBack();
    // The middle layer: the traces, then the plot's image onto the chart.
    void paintMid();
    // The front layer: axes, captions, legend and zoom handles.
    void paintFore();

    void trace(int t);
    RowMap rowMap(const Scale &s) const;
    bool isThinBand(const MinMax *env, const RowMap &rowOf) const;
    void strokeTrace(const ChartModel::Trace &trace, const MinMax *env, bool everySample);
    void addSamples(TraceLine &line, const ChartModel::Trace &trace) const;
    void addEnvelope(TraceLine &line, const MinMax *env, const Scale &s) const;
    void fillBand(const ChartModel::Trace &trace, const MinMax *env) const;
    void axes();
    void valueLabels(const Ticks &ticks, const Scale &s, const QRect &labels, bool leftSide);
    void captions();
    void valueCaption();
    void legend();
    void zoomHandles();
    void dragGuide();
    void fullViewMark();

    const ChartModel &m_model;
    const ChartViewport &m_viewport;
    const ChartLayout &m_layout;
    const ChartPointer &m_pointer;
    QImage &m_image;
    QPainter &m_p;
    const QRect m_rect;
    const QRect m_plot;
    double m_first = 0.0;
    double m_last = 0.0;
    double m_span = 0.0;
    qreal m_dpr = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_vector = false;
    Scale m_leftScale;
    Scale m_rightScale;
    const QFont m_titleFont;
    const QFont m_labelFont;
    const QFontMetrics m_labelMetrics;
    double m_timeStep = 1.0;
    ChartTimeFormat m_format = ChartTimeFormat::Seconds;
    Ticks m_timeTicks;
    Ticks m_leftTicks;
    Ticks m_rightTicks;
};

} // namespace tq::widgets
