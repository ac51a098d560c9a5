#include "appsetup.h"

#include <QApplication>

namespace tq::ui {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("tq330x-eval"));
    QApplication::setDesktopFileName(QStringLiteral("tq330x-eval"));
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace tq::ui
