/*
 * Writes files in one piece, and renders a paint callback into SVG or PNG files. writeWhole wraps
 * QSaveFile: the callback writes into it, and the target is replaced only when open, write and
 * commit all succeed. savePainted picks the format by the file's suffix and gives writeWhole a
 * callback that renders into its device.
 */
#include "paintedfile.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace tq::widgets {

bool writeWhole(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error)
{
    QSaveFile file(path);
    // Short-circuited: write is not called when open fails, and commit is not called when write
    // fails.
    const bool written = file.open(QIODevice::WriteOnly) && write(file) && file.commit();
    if (!written && error) {
        *error = file.errorString();
        // A fixed text when QSaveFile gives no reason.
        if (error->isEmpty())
            *error = QStringLiteral("the file could not be written");
    }
    if (!written)
        file.cancelWriting();
    return written;
}

bool savePainted(const QString &path, QSize size, qreal devicePixelRatio, const QString &title,
                 const std::function<void(QPainter &, const QRect &)> &paint, QString *error)
{
    const QRect rect(QPoint(0, 0), size);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return writeWhole(
            path,
            [&](QIODevice &device) {
                QSvgGenerator svg;
                svg.setOutputDevice(&device);
                svg.setSize(size);
                svg.setViewBox(rect);
                svg.setTitle(title);
                QPainter painter;
                if (!painter.begin(&svg))
                    return false;
                paint(painter, rect);
                return painter.end();
            },
            error);
    }
    // Ratios below 1 are raised to 1; 1.5 on a 100 × 50 size gives a 150 × 75 image.
    const qreal dpr = std::max<qreal>(devicePixelRatio, 1.0);
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // Only the PNG gets a white background.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paint(painter, rect);
    }
    return writeWhole(
        path, [&](QIODevice &device) { return image.save(&device, "PNG"); }, error);
}

} // namespace tq::widgets
