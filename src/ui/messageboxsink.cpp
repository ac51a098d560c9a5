#include "messageboxsink.h"

#include <QApplication>
#include <QMessageBox>

namespace tq::ui {

namespace {

QMessageBox::Icon boxIcon(port::MessageIcon icon)
{
    switch (icon) {
    case port::MessageIcon::Information:
        return QMessageBox::Information;
    case port::MessageIcon::Warning:
        return QMessageBox::Warning;
    case port::MessageIcon::Critical:
        return QMessageBox::Critical;
    case port::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxSink::show(const port::Message &message)
{
    QString text = QString::fromStdString(message.text);
    // A carriage return alone is a line break in these messages.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString title = QString::fromStdString(
        message.title.empty() ? std::string(port::kApplicationTitle) : message.title);
    QMessageBox box(boxIcon(message.icon), title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (!message.detail.empty()) {
        box.setInformativeText(QString::fromStdString(message.detail));
    }
    box.exec();
}

} // namespace tq::ui
