#include "anchoredplaces.h"

#include "twips.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tq::ui {

namespace {

// The start and length along one direction of a span that follows the growth by follow.
std::pair<int, int> followed(int start, int length, Follow follow, int growth)
{
    switch (follow) {
    case Follow::Grow:
        return {start, length + growth};
    case Follow::Move:
        return {start + growth, length};
    case Follow::Stay:
        break;
    }
    return {start, length};
}

} // namespace

QSize openingSurfaceSize(qreal dpi)
{
    return QSize(twipsToPixels(kSurfaceWidthTwips, dpi), twipsToPixels(kSurfaceHeightTwips, dpi));
}

QSize growthBeyond(const QSize &size, const QSize &opening)
{
    return QSize(std::max(0, size.width() - opening.width()),
                 std::max(0, size.height() - opening.height()));
}

QRect anchoredRect(const QRect &opening, Anchoring anchoring, const QSize &growth)
{
    const auto [left, width] =
        followed(opening.left(), opening.width(), anchoring.across, growth.width());
    const auto [top, height] =
        followed(opening.top(), opening.height(), anchoring.down, growth.height());
    return QRect(left, top, width, height);
}

AnchoredPlaces::AnchoredPlaces(QWidget *surface, const QSize &opening)
    : QObject(surface), m_surface(surface), m_opening(opening)
{
    surface->installEventFilter(this);
}

void AnchoredPlaces::follow(QWidget *widget, Anchoring anchoring)
{
    m_followed.push_back({widget, widget->geometry(), anchoring});
    apply();
}

void AnchoredPlaces::apply()
{
    const QSize growth = growthBeyond(m_surface->size(), m_opening);
    for (const Followed &f : m_followed) {
        if (f.widget) {
            f.widget->setGeometry(anchoredRect(f.opening, f.anchoring, growth));
        }
    }
}

bool AnchoredPlaces::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace tq::ui
