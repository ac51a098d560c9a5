#include "picturelabel.h"

#include "artwork.h"

#include <QPixmap>

namespace tq::ui {

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent) {}

// A rendering still running is waited for: it holds no pointer to the label.
PictureLabel::~PictureLabel() = default;

void PictureLabel::renderPicture(const QString &resource, const QSize &size)
{
    initUiResources();
    // The format is asked here: a pixmap may only be made on the window's thread.
    const QImage::Format format = opaquePixmapFormat();
    m_rendering = std::async(std::launch::async, [resource, size, format] {
        return stretchedImage(resource, size, format);
    });
}

void PictureLabel::takePicture()
{
    if (m_rendering.valid())
        setPixmap(QPixmap::fromImage(m_rendering.get()));
}

void PictureLabel::paintEvent(QPaintEvent *event)
{
    takePicture();
    QLabel::paintEvent(event);
}

} // namespace tq::ui
