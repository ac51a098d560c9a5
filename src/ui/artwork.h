#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tq::ui {

// Makes the window's pictures, icon and cursor available (the resources of this library).
void initUiResources();

// The hand pointer: a 32 x 32 two-colour pointing hand, hot spot (13, 3) at the finger tip.
QCursor handCursor();
// The program's icon.
QIcon applicationIcon();
// A picture of the resources rendered to exactly size (stretched to fill it).
QPixmap stretchedPicture(const QString &resource, const QSize &size);
// The same picture as an image of format, white underneath; safe on any thread once the
// resources are available (initUiResources).
QImage stretchedImage(const QString &resource, const QSize &size, QImage::Format format);
// The format of an opaque pixmap on this platform: an image of it becomes a pixmap unconverted.
QImage::Format opaquePixmapFormat();

} // namespace tq::ui
