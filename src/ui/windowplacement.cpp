#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tq::ui {

namespace {

const QScreen *screenOf(const QWidget &window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The start of a span of length size placed at start, moved back into lo..hi where it fits.
int keptInside(int start, int size, int lo, int hi)
{
    return std::max(lo, std::min(start, hi - size + 1));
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

void placeBeside(QWidget &window, const QWidget &anchor)
{
    constexpr int kGap = 8;
    const QRect beside = anchor.frameGeometry();
    const QRect frame = window.frameGeometry();
    QPoint place(beside.right() + 1 + kGap, beside.top());
    if (const QScreen *s = screenOf(anchor)) {
        const QRect area = s->availableGeometry();
        place.setX(keptInside(place.x(), frame.width(), area.left(), area.right()));
        place.setY(keptInside(place.y(), frame.height(), area.top(), area.bottom()));
    }
    window.move(place);
}

} // namespace tq::ui
