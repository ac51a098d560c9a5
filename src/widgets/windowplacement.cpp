#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace tq::widgets {

namespace {

// Space left between a window placed beside another and that one.
constexpr int kGap = 8;

// The dynamic property that marks a part of a window that windows beside it leave uncovered.
const char *const kUncoveredProperty = "tqKeepUncovered";

// The start of a span of length size placed at start, moved back into lo..hi where it fits.
int keptInside(int start, int size, int lo, int hi)
{
    return std::max(lo, std::min(start, hi - size + 1));
}

// The area of the part of anchor that a frame of size at topLeft covers.
long long coveredArea(const QRect &anchor, const QPoint &topLeft, const QSize &size)
{
    const QRect covered = anchor.intersected(QRect(topLeft, size));
    return covered.isEmpty() ? 0 : static_cast<long long>(covered.width()) * covered.height();
}

// True when a frame of size at topLeft lies over keepClear.
bool covers(const QRect &keepClear, const QPoint &topLeft, const QSize &size)
{
    return !keepClear.isEmpty() && keepClear.intersects(QRect(topLeft, size));
}

// besidePosition that also prefers, among the places of its last resort, those off keepClear.
QPoint positionBeside(const QRect &anchor, const QSize &frame, const QRect &area,
                      const QRect &keepClear)
{
    const int w = frame.width();
    const int h = frame.height();
    // Along a side the window lines up with the anchor's top (or left) edge, slid to stay inside.
    const int alongY = keptInside(anchor.top(), h, area.top(), area.bottom());
    const int alongX = keptInside(anchor.left(), w, area.left(), area.right());
    const std::array<QPoint, 4> sides{{
        {anchor.right() + 1 + kGap, alongY},  // right
        {anchor.left() - kGap - w, alongY},   // left
        {alongX, anchor.bottom() + 1 + kGap}, // below
        {alongX, anchor.top() - kGap - h},    // above
    }};
    for (const QPoint &p : sides) {
        if (area.contains(QRect(p, frame)) && !covers(keepClear, p, frame)) {
            return p;
        }
    }
    // No side has room: of the places inside the area that could cover the least (the area's
    // edges and the spots flush with the anchor's sides, and with keepClear's top and bottom),
    // the first that leaves keepClear uncovered and covers least.
    const std::array<int, 4> xs{keptInside(sides[0].x(), w, area.left(), area.right()),
                                keptInside(sides[1].x(), w, area.left(), area.right()), area.left(),
                                keptInside(area.right(), w, area.left(), area.right())};
    std::vector<int> ys{alongY, keptInside(sides[2].y(), h, area.top(), area.bottom()),
                        keptInside(sides[3].y(), h, area.top(), area.bottom()), area.top(),
                        keptInside(area.bottom(), h, area.top(), area.bottom())};
    if (!keepClear.isEmpty()) {
        ys.push_back(keptInside(keepClear.top() - kGap - h, h, area.top(), area.bottom()));
        ys.push_back(keptInside(keepClear.bottom() + 1 + kGap, h, area.top(), area.bottom()));
    }
    QPoint best = sides[0];
    std::pair<bool, long long> least{true, std::numeric_limits<long long>::max()};
    for (int y : ys) {
        for (int x : xs) {
            const QPoint p(x, y);
            const std::pair<bool, long long> cost{covers(keepClear, p, frame),
                                                  coveredArea(anchor, p, frame)};
            if (cost < least) {
                least = cost;
                best = p;
            }
        }
    }
    return best;
}

const QScreen *screenShowing(const QWidget &window)
{
    if (const QScreen *s = QGuiApplication::screenAt(window.frameGeometry().center())) {
        return s;
    }
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

} // namespace

QPoint besidePosition(const QRect &anchor, const QSize &frame, const QRect &area)
{
    return positionBeside(anchor, frame, area, QRect());
}

QRect besideFrame(const QRect &anchor, const QSize &frame, const QRect &area,
                  const QRect &keepClear)
{
    const QSize size = frame.boundedTo(area.size());
    QRect placed(positionBeside(anchor, size, area, keepClear), size);
    if (covers(keepClear, placed.topLeft(), size)) {
        // Too tall to miss it anywhere: the taller of the bands above and below it.
        const int above = keepClear.top() - kGap - area.top();
        const int below = area.bottom() - keepClear.bottom() - kGap;
        if (std::max(above, below) > 0) {
            const int height = std::min(size.height(), std::max(above, below));
            const int top =
                above >= below ? keepClear.top() - kGap - height : keepClear.bottom() + 1 + kGap;
            placed = QRect(placed.left(), top, size.width(), height);
        }
    }
    return placed;
}

void keepUncovered(QWidget &widget)
{
    widget.setProperty(kUncoveredProperty, true);
}

QRect uncoveredPart(const QWidget &window)
{
    QRect part;
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        // A marked part counts while what holds it shows (a hidden tab's copy does not), even
        // when it is itself hidden for now: it can show at any time.
        const QWidget *holder = child->parentWidget();
        if (!child->property(kUncoveredProperty).toBool() || child->window() != &window ||
            holder == nullptr || (holder != &window && !holder->isVisibleTo(&window))) {
            continue;
        }
        const QPoint topLeft = window.geometry().topLeft() + child->mapTo(&window, QPoint(0, 0));
        part |= QRect(topLeft, child->size());
    }
    return part;
}

void placeBeside(QWidget &window, const QWidget &anchor)
{
    const QRect beside = anchor.frameGeometry();
    // The window manager's border: the window's own once it has one, else the anchor's. (A
    // window never shown can tell a border of less than nothing.)
    QSize border = window.frameGeometry().size() - window.size();
    if (border.width() <= 0 && border.height() <= 0) {
        border = beside.size() - anchor.size();
    }
    const QScreen *s = screenShowing(anchor);
    if (s == nullptr) {
        window.move(beside.right() + 1 + kGap, beside.top());
        return;
    }
    const QRect placed =
        besideFrame(beside, window.size() + border, s->availableGeometry(), uncoveredPart(anchor));
    const QSize client = (placed.size() - border).expandedTo(window.minimumSize());
    if (client != window.size()) {
        window.resize(client);
    }
    window.move(placed.topLeft());
}

} // namespace tq::widgets
