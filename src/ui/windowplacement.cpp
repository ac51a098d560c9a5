#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>

namespace tq::ui {

namespace {

// Space left between a window placed beside another and that one.
constexpr int kGap = 8;

const QScreen *screenOf(const QWidget &window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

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

} // namespace

void centreOnScreenOnce(QWidget &window, bool &centred)
{
    if (centred) {
        return;
    }
    centred = true;
    if (const QScreen *s = screenOf(window)) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

QPoint besidePosition(const QRect &anchor, const QSize &frame, const QRect &area)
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
        if (area.contains(QRect(p, frame))) {
            return p;
        }
    }
    // No side has room: of the places inside the area that could cover the least (the area's
    // edges and the spots flush with the anchor's sides), the first that covers least.
    const std::array<int, 4> xs{keptInside(sides[0].x(), w, area.left(), area.right()),
                                keptInside(sides[1].x(), w, area.left(), area.right()), area.left(),
                                keptInside(area.right(), w, area.left(), area.right())};
    const std::array<int, 5> ys{alongY, keptInside(sides[2].y(), h, area.top(), area.bottom()),
                                keptInside(sides[3].y(), h, area.top(), area.bottom()), area.top(),
                                keptInside(area.bottom(), h, area.top(), area.bottom())};
    QPoint best = sides[0];
    long long least = std::numeric_limits<long long>::max();
    for (int y : ys) {
        for (int x : xs) {
            const long long covered = coveredArea(anchor, QPoint(x, y), frame);
            if (covered < least) {
                least = covered;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

void placeBeside(QWidget &window, const QWidget &anchor)
{
    const QRect beside = anchor.frameGeometry();
    QSize frame = window.frameGeometry().size();
    if (frame == window.size()) {
        frame = window.size() + (beside.size() - anchor.size());
    }
    const QScreen *s = screenOf(anchor);
    if (s == nullptr) {
        window.move(beside.right() + 1 + kGap, beside.top());
        return;
    }
    window.move(besidePosition(beside, frame, s->availableGeometry()));
}

} // namespace tq::ui
