#include "artwork.h"

#include <QImageReader>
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
    static const QPixmap pixmap = [] {
        // Read as PNG outright: a reader left to guess the format loads every image format
        // plugin first to ask each whether it knows the file.
        QImageReader reader(QStringLiteral(":/tq330x/hand.png"), "png");
        reader.setAutoDetectImageFormat(false);
        return QPixmap::fromImage(reader.read());
    }();
    return QCursor(pixmap, 13, 3);
}

QIcon applicationIcon()
{
    initUiResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/tq330x/tq330x-eval.svg"));
    return icon;
}

QImage::Format opaquePixmapFormat()
{
    QPixmap probe(1, 1);
    probe.fill(Qt::white);
    return probe.toImage().format();
}

QImage stretchedImage(const QString &resource, const QSize &size, QImage::Format format)
{
    QImage image(size.isValid() && !size.isEmpty() ? size : QSize(1, 1), format);
    image.fill(Qt::white);
    QSvgRenderer renderer(resource);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

QPixmap stretchedPicture(const QString &resource, const QSize &size)
{
    initUiResources();
    return QPixmap::fromImage(stretchedImage(resource, size, opaquePixmapFormat()));
}

} // namespace tq::ui
