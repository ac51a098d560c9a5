#pragma once

#include "chartlayout.h"
#include "chartmodel.h"
#include "chartticks.h"
#include "chartviewport.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QRegion>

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

// The ticks of the value axes in use, with their values and the steps their labels are
// written in. Two repaints with equal time axes and equal value axes (and equal settings, size
// and pointer) draw the same frame, grid, axes and legend.
struct ChartValueAxes {
    std::vector<std::pair<int, double>> leftTicks; // position, value
    std::vector<std::pair<int, double>> rightTicks;
    double leftStep = 0.0;
    double rightStep = 0.0;

    bool operator==(const ChartValueAxes &) const = default;
};

// One repaint of a strip chart, drawn in three layers from the bottom up: the back (the frame),
// the middle (the plot's ground and grid, each trace's line or envelope, joined across slots
// without a point up to the join limit and broken at longer runs and at explicit gaps) and the
// front (the axes with their labels, the captions, the legend and the zoom handles). The
// constructor works out what every layer shares: the time shown, the value scales, the ticks and
// the plot's image.
class ChartPainter {
public:
    using Scale = ChartViewport::Scale;

    // A repaint of scene into rect on painter, at the painter's pixel density or, when dpr is
    // above 0, at dpr (for a painter that is not drawing).
    ChartPainter(const ChartScene &scene, QPainter &painter, const QRect &rect, qreal dpr = 0.0);
    // Draws every layer onto the painter, whose state it leaves as it found it.
    void paint();
    // Draws what reaches into region, to which the painter is clipped: the texts and marks
    // that lie wholly outside it are left out.
    void paint(const QRegion &region);
    // Draws only what lies inside the plot's border (ground, grid, traces, tick marks, drag
    // guide, full-view button): the repaint of new points while the axes stay as they are.
    void paintPlot();
    // The time axis this repaint draws.
    const ChartTimeAxis &timeAxis() const { return m_time; }
    // The value axes this repaint draws.
    ChartValueAxes valueAxes() const;

private:
    using Ticks = std::vector<std::pair<int, double>>; // position, value

    void prepareLayer(qreal dpr);
    void makeTicks();
    Ticks valueTicks(const Scale &s) const;
    double mapX(double sample) const;
    double mapY(const Scale &s, double v) const;
    const Scale &scaleOf(ChartAxis axis) const;

    // The back layer: the panel.
    void paintBack();
    // The middle layer: the plot's ground, grid and traces.
    void paintMid();
    void grid(QPainter &lp) const;
    // The front layer: axes, captions, legend and zoom handles.
    void paintFore();

    void trace(TraceLine &line, int t);
    RowMap rowMap(const Scale &s) const;
    bool isThinBand(const SlotRun *env, const RowMap &rowOf) const;
    void strokeTrace(TraceLine &line, const ChartModel::Trace &trace, const SlotRun *env,
                     bool everySample);
    void addSamples(TraceLine &line, const ChartModel::Trace &trace) const;
    void addEnvelope(TraceLine &line, const SlotRun *env, const Scale &s) const;
    void fillBand(const ChartModel::Trace &trace, const SlotRun *env) const;
    void tickMarks();
    void timeTickMark(int x);
    void valueTickMark(int y, bool leftSide);
    void axes();
    void valueLabels(const Ticks &ticks, const Scale &s, const QRect &labels, bool leftSide);
    // True when something drawn within r shows in the region being painted.
    bool reaches(const QRect &r) const { return m_region.intersects(r); }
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
    ChartTimeAxis m_time;
    QRegion m_region;
    Ticks m_leftTicks;
    Ticks m_rightTicks;
};

} // namespace tq::widgets
