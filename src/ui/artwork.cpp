#include "artwork.h"

#include <QPainter>
#include <QSvgRenderer>

// Outside any namespace, as the resource initialiser requires.
static void initUiResourcesOnce()
{
    Q_INIT_RESOURCE(ui);
}

namespace tq::ui {

void initUiResources()
{
    static const bool done = [] {
        initUiResourcesOnce();
        return true;
    }();
    (void)done;
}

QCursor handCursor()
{
    initUiResources();
    static const QPixmap pixmap(QStringLiteral(":/tq330x/hand.png"));
    return QCursor(pixmap, 13, 3);
}

QIcon applicationIcon()
{
    initUiResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/tq330x/tq330x-eval.svg"));
    return icon;
}

QPixmap stretchedPicture(const QString &resource, const QSize &size)
{
    initUiResources();
    QPixmap pixmap(size.isValid() && !size.isEmpty() ? size : QSize(1, 1));
    pixmap.fill(Qt::white);
    QSvgRenderer renderer(resource);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    return pixmap;
}

} // namespace tq::ui
