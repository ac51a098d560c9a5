#pragma once

#include "chartmodel.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace tq::widgets {

// Room outside the plot for a zoom arrow, and half an arrow's width.
inline constexpr int kChartArrowDepth = 8;
inline constexpr int kChartArrowHalf = 5;

// The zoom arrows at the plot's edges, and None for a point on none of them.
enum class ChartHandle { None, TimeStart, TimeEnd, LeftTop, LeftBottom, RightTop, RightBottom };

// Where a zoom arrow sits: its tip, the way it points (direction +1 right/down, -1 left/up,
// along the orientation) and the square the mouse grabs it in.
struct ChartArrow {
    ChartHandle handle = ChartHandle::None;
    QPoint tip;
    Qt::Orientation along = Qt::Vertical;
    int direction = 1;
    QRect grip;
};

// The pointer over the chart: the arrow being dragged and where the mouse is, the arrow and
// the full-view button it hovers over.
struct ChartPointer {
    ChartHandle dragged = ChartHandle::None;
    QPoint dragPos;
    ChartHandle hovered = ChartHandle::None;
    bool overFullViewButton = false;
};

// Where every part of a chart drawn into a rectangle goes: painting and the mouse both read
// it, so an arrow is grabbed where it is drawn.
struct ChartLayout {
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
    QRect fullViewButton;
    // The right value axis is drawn when a shown trace uses it; the left one when a shown trace
    // uses it or when the right one is not drawn.
    bool rightAxis = false;
    bool leftAxis = true;
    bool valueCaptionRight = false;
    std::vector<int> legend;        // traces in legend order; empty for fewer than two
    std::vector<ChartArrow> arrows; // the arrows drawn, in drawing order

    // The layout of model's chart drawn into rect.
    static ChartLayout compute(const ChartModel &model, const QRect &rect);
    // The arrow whose grip holds pos, or None.
    ChartHandle handleAt(const QPoint &pos) const;
};

} // namespace tq::widgets
