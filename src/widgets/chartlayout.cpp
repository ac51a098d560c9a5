/*
 * Works out, from a chart model and a target rectangle, where each part of a strip chart goes.
 * compute places the title and legend rows above, the label and caption columns beside and the
 * time labels and caption below, then fits the plot between them. The side columns are first
 * placed with zero height and stretched to the plot's height once the plot is known. The zoom
 * arrows are derived last from the plot's edges, and handleAt tests the mouse against their grips,
 * so painting and the mouse work from the same layout.
 */
#include "chartlayout.h"

#include "fonts.h"

#include <QFontMetrics>

#include <algorithm>

namespace tq::widgets {

namespace {

constexpr int kFramePad = 3;

ChartArrow arrow(ChartHandle handle, QPoint tip, Qt::Orientation along, int direction)
{
    // The mouse grabs an arrow around the middle of its body, a little wider than the arrow.
    const int back = direction * (kChartArrowDepth / 2 - 1);
    // With kChartArrowDepth 8, back is 3 pixels against the arrow's direction: a time arrow
    // (vertical, direction -1) with its tip at (100, 200) gets its middle at (100, 203), 3 pixels
    // below the tip.
    const QPoint middle = along == Qt::Horizontal ? tip - QPoint(back, 0) : tip - QPoint(0, back);
    // reach is 8, so the grip is a 17-pixel square centred on the arrow's middle.
    const int reach = kChartArrowHalf + 3;
    return {handle, tip, along, direction,
            QRect(middle - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1))};
}

// The arrows of the time axis and of each value axis drawn.
std::vector<ChartArrow> arrowsOf(const ChartLayout &l)
{
    const QRect &plot = l.plot;
    const int under = plot.bottom() + 1;
    // Both time arrows are always present, with their tips one pixel under the plot's bottom at
    // its two ends, pointing up.
    std::vector<ChartArrow> arrows{
        arrow(ChartHandle::TimeStart, QPoint(plot.left(), under), Qt::Vertical, -1),
        arrow(ChartHandle::TimeEnd, QPoint(plot.right(), under), Qt::Vertical, -1)};
    // Value arrows sit one pixel outside the plot at its top and bottom corners; the left ones
    // point right and the right ones point left.
    if (l.leftAxis) {
        arrows.push_back(
            arrow(ChartHandle::LeftTop, QPoint(plot.left() - 1, plot.top()), Qt::Horizontal, 1));
        arrows.push_back(arrow(ChartHandle::LeftBottom, QPoint(plot.left() - 1, plot.bottom()),
                               Qt::Horizontal, 1));
    }
    if (l.rightAxis) {
        arrows.push_back(
            arrow(ChartHandle::RightTop, QPoint(plot.right() + 1, plot.top()), Qt::Horizontal, -1));
        arrows.push_back(arrow(ChartHandle::RightBottom, QPoint(plot.right() + 1, plot.bottom()),
                               Qt::Horizontal, -1));
    }
    return arrows;
}

// The rows above the plot (title, legend) and the plot's top edge.
int placeRows(ChartLayout &l, const QRect &rect)
{
    // The title row is as tall as the taller of the title and label fonts.
    const QFontMetrics title(plotFont(9.0, true));
    const QFontMetrics label(plotFont(7.5));
    const QFontMetrics legend(plotFont(7.5));
    int top = rect.top() + kFramePad;
    l.titleRow = QRect(rect.left() + kFramePad, top, rect.width() - 2 * kFramePad,
                       std::max(title.height(), label.height()));
    top = l.titleRow.bottom() + 1;
    // compute clears the legend for fewer than two traces before this runs, so the legend row
    // exists only for two or more.
    if (!l.legend.empty()) {
        l.legendRow = QRect(l.titleRow.left(), top + 1, l.titleRow.width(), legend.height());
        top = l.legendRow.bottom() + 1;
    }
    // The plot starts half a label's height plus 3 pixels below the last row.
    return top + label.height() / 2 + 3;
}

// The columns beside the plot (captions, labels, arrows) and the plot's left and right edges.
std::pair<int, int> placeColumns(ChartLayout &l, const QRect &rect, bool valueCaption, int plotTop)
{
    const QFontMetrics label(plotFont(7.5));
    // All value-label columns share the width of this sample label.
    const int labelWidth = label.horizontalAdvance(QStringLiteral("-888.88"));
    int left = rect.left() + kFramePad;
    // compute sets valueCaptionRight whenever the right axis is drawn, so with both axes the
    // caption goes on the right and this left one is skipped.
    if (valueCaption && !l.valueCaptionRight) {
        l.leftCaption = QRect(left, plotTop, label.height(), 0);
        left += label.height() + 2;
    }
    l.leftLabels = QRect(left, plotTop, labelWidth, 0);
    // The plot's left edge leaves a 2-pixel gap after the labels, then room for the left arrows.
    const int plotLeft = left + labelWidth + 2 + kChartArrowDepth;

    int right = rect.right() - kFramePad;
    if (l.rightAxis) {
        if (valueCaption && l.valueCaptionRight) {
            l.rightCaption = QRect(right - label.height() + 1, plotTop, label.height(), 0);
            right -= label.height() + 2;
        }
        l.rightLabels = QRect(right - labelWidth + 1, plotTop, labelWidth, 0);
        right -= labelWidth + 2 + kChartArrowDepth;
    } else {
        // With no right axis, the margin keeps half the width of a time label such as "00:00" plus
        // 2 pixels to the right of the plot.
        right -= label.horizontalAdvance(QStringLiteral("00:00")) / 2 + 2;
    }
    return {plotLeft, right};
}

} // namespace

ChartLayout ChartLayout::compute(const ChartModel &model, const QRect &rect)
{
    ChartLayout l;
    l.frame = rect;
    l.rightAxis = model.axisInUse(ChartAxis::Right);
    // When no shown trace uses the right axis, the left one is drawn anyway, so at least one value
    // axis is always drawn.
    l.leftAxis = model.axisInUse(ChartAxis::Left) || !l.rightAxis;
    l.valueCaptionRight = l.rightAxis;
    // The legend shows only when it names more than one trace.
    l.legend = model.legendOrder();
    if (l.legend.size() < 2)
        l.legend.clear();

    const int plotTop = placeRows(l, rect);
    const auto [plotLeft, right] = placeColumns(l, rect, !model.caption(1).isEmpty(), plotTop);

    const QFontMetrics label(plotFont(7.5));
    const int bottom = rect.bottom() - kFramePad;
    l.timeCaption =
        QRect(plotLeft, bottom - label.height() + 1, right - plotLeft + 1, label.height());
    l.timeLabels =
        QRect(plotLeft, l.timeCaption.top() - label.height(), right - plotLeft + 1, label.height());
    // From the bottom up: the time caption, the time labels above it, then room for the time
    // arrows before the plot's bottom.
    const int plotBottom = l.timeLabels.top() - kChartArrowDepth - 1;
    // The plot keeps at least 11 rows of pixels even when the rectangle is too small for
    // everything.
    l.plot = QRect(QPoint(plotLeft, plotTop), QPoint(right, std::max(plotTop + 10, plotBottom)));
    // Columns never placed keep a default QRect of width 0 and stay empty; placed ones get the
    // plot's final top and bottom.
    for (QRect *r : {&l.leftCaption, &l.leftLabels, &l.rightCaption, &l.rightLabels}) {
        if (r->width() > 0) {
            r->setTop(l.plot.top());
            r->setBottom(l.plot.bottom());
        }
    }
    // A 15-pixel square inside the plot's top-right corner, 3 pixels below the top and 2 in from
    // the right.
    l.fullViewButton = QRect(l.plot.right() - 17, l.plot.top() + 3, 15, 15);
    l.arrows = arrowsOf(l);
    return l;
}

ChartHandle ChartLayout::handleAt(const QPoint &pos) const
{
    // Grips near a corner overlap (the time-start and left-bottom grips both cover points near the
    // plot's bottom-left corner); the first arrow in the list wins, so the time arrows take
    // precedence.
    for (const ChartArrow &a : arrows) {
        if (a.grip.contains(pos))
            return a.handle;
    }
    return ChartHandle::None;
}

} // namespace tq::widgets
