#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tq::ui {

void centreOnScreenOnce(QWidget &window, bool &centred)
{
    if (centred) {
        return;
    }
    centred = true;
    if (const QScreen *s = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace tq::ui
