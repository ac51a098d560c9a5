#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace tq::ui {

// The window's surface (its tab strip) at the size the window opens at, twips: the window can
// grow beyond it but never shrink below it.
constexpr int kSurfaceWidthTwips = 9615;
constexpr int kSurfaceHeightTwips = 5535;

// The surface's opening size in pixels at dpi.
QSize openingSurfaceSize(qreal dpi);

// How a control follows the surface's growth along one direction: it keeps its place and size,
// takes the growth as extra size, or moves by it (staying with the far edge).
enum class Follow { Stay, Grow, Move };

// How a control follows the growth across (its width, its right edge) and down.
struct Anchoring {
    Follow across = Follow::Stay;
    Follow down = Follow::Stay;
};

// How far size exceeds opening in each direction; never negative.
QSize growthBeyond(const QSize &size, const QSize &opening);
// Where a control placed at opening (on the surface at its opening size) goes on the surface
// grown by growth.
QRect anchoredRect(const QRect &opening, Anchoring anchoring, const QSize &growth);

// Keeps the controls of one surface (a tab's canvas, tab-strip sized) at their opening places,
// moved or grown by as much as the surface has grown beyond its opening size, whenever the
// surface is resized or shown.
class AnchoredPlaces : public QObject {
    Q_OBJECT
public:
    // Follows the growth of surface, whose opening size is opening.
    AnchoredPlaces(QWidget *surface, const QSize &opening);

    // Makes widget (on the surface, directly or inside another control) follow the growth as
    // anchoring says, from the place it has now, which must be its place at the opening size.
    void follow(QWidget *widget, Anchoring anchoring);
    // Puts every control followed where the surface's present size puts it.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Followed {
        QPointer<QWidget> widget;
        QRect opening;
        Anchoring anchoring;
    };

    QWidget *m_surface;
    QSize m_opening;
    std::vector<Followed> m_followed;
};

} // namespace tq::ui
