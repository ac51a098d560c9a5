#include "afterpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tq::ui {

namespace {

// Waits for the watched widget's first paint, then hands the work to the event loop's next
// turn (the paint is flushed to the screen in the turn it happens) and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *watched, std::function<void()> work)
        : QObject(watched), m_work(std::move(work))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, [work = std::move(m_work)] { work(); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    bool m_painted = false;
};

} // namespace

void runAfterFirstPaint(QWidget *watched, std::function<void()> work)
{
    new FirstPaintWatch(watched, std::move(work));
}

} // namespace tq::ui
