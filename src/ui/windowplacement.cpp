/*
 * Positions top-level windows: centring one, or placing it beside an anchor, once per window
 * through a flag the caller holds, and saving and restoring its normal geometry and maximised
 * state in settings. Restoring collects the available areas of the screens present now, primary
 * first. It widens the saved geometry by the frame border, fits that frame onto those areas with
 * frameOnScreens, and strips the border again before applying it.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace tq::ui {

namespace {

// Where the window's place is kept in the settings.
const QString kGeometryKey = QStringLiteral("MainWindow/geometry");
const QString kMaximisedKey = QStringLiteral("MainWindow/maximised");

const QScreen *screenOf(const QWidget &window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The start of a span of length size placed at start, moved back into lo..hi where it fits.
int keptInside(int start, int size, int lo, int hi)
{
    // QRect's right and bottom are inclusive, hence the +1: with start 1900, size 200, lo 0 and hi
    // 1919, min(1900, 1720) gives 1720; a start of -30 gives max(0, -30) = 0.
    return std::max(lo, std::min(start, hi - size + 1));
}

long long overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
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

void placeOnce(QWidget &window, const QWidget *anchor, bool &placed)
{
    if (anchor == nullptr) {
        centreOnScreenOnce(window, placed);
    } else if (!placed) {
        placed = true;
        placeBeside(window, *anchor);
    }
}

QRect frameOnScreens(const QRect &frame, const QList<QRect> &areas)
{
    if (areas.isEmpty()) {
        return frame;
    }
    // Only a strictly larger overlap replaces best, so the first area wins ties and also wins when
    // nothing overlaps.
    const QRect *best = &areas.front();
    for (const QRect &area : areas) {
        if (area.contains(frame)) {
            return frame;
        }
        if (overlap(area, frame) > overlap(*best, frame)) {
            best = &area;
        }
    }
    // The frame is first cut to the chosen area's size, so keptInside never gets a span longer
    // than the area it must fit into.
    const QSize size = frame.size().boundedTo(best->size());
    return QRect(keptInside(frame.left(), size.width(), best->left(), best->right()),
                 keptInside(frame.top(), size.height(), best->top(), best->bottom()), size.width(),
                 size.height());
}

bool restoreWindowPlace(QWidget &window, const QSettings &settings, const QMargins &border)
{
    const QRect saved = settings.value(kGeometryKey).toRect();
    if (!saved.isValid()) {
        return false;
    }
    QList<QRect> areas;
    // The primary screen goes in first so that frameOnScreens falls back to it; it appears again
    // in the loop below, which changes nothing.
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        areas.append(primary->availableGeometry());
    }
    for (const QScreen *s : QGuiApplication::screens()) {
        areas.append(s->availableGeometry());
    }
    const QRect frame = frameOnScreens(saved.marginsAdded(border), areas);
    window.setGeometry(frame.marginsRemoved(border));
    if (settings.value(kMaximisedKey).toBool()) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
    return true;
}

void saveWindowPlace(const QWidget &window, QSettings &settings)
{
    // When maximised, the normal geometry is saved, so that a window restored and then
    // un-maximised gets a real size back.
    settings.setValue(kGeometryKey,
                      window.isMaximized() ? window.normalGeometry() : window.geometry());
    settings.setValue(kMaximisedKey, window.isMaximized());
}

} // namespace tq::ui
