/*
 * Adds an Escape shortcut parented to the window, so it is deleted with it, and connects it to
 * close; the window context lets it fire from any focused child.
 */
#include "escapeclose.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace tq::widgets {

void closeWithEscape(QWidget &window)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

} // namespace tq::widgets
