#pragma once

#include <QImage>
#include <QLabel>

#include <future>

namespace tq::ui {

// A label showing a picture of the resources that is rendered on a worker thread while the
// window is built and shown: the label takes the picture at its first paint (waiting for it
// only if the rendering has not finished by then), so the rendering costs the start-up nothing
// while the second core is free.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget *parent = nullptr);
    ~PictureLabel() override;

    // Starts rendering resource, stretched to exactly size, for the label to show.
    void renderPicture(const QString &resource, const QSize &size);
    // Shows the picture being rendered now, waiting for it if need be; nothing when none is.
    void takePicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::future<QImage> m_rendering;
};

} // namespace tq::ui
