#include "screenshots.h"

#include "frmabout.h"
#include "frmcontrol.h"
#include "mainform.h"
#include "registerview.h"
#include "tabstrip.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

namespace tq::ui {

namespace {

// Runs the event loop for ms milliseconds, so timers tick and the screen settles.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *widget, const QDir &dir, const QString &name, QString *error)
{
    settle(100);
    const QString path = dir.filePath(name);
    if (!widget->grab().save(path, "PNG")) {
        if (error) {
            *error = QStringLiteral("cannot write %1").arg(path);
        }
        return false;
    }
    return true;
}

void chooseDevice(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

bool saveScreenshots(MainForm &form, const QString &dirPath, QString *error)
{
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error) {
            *error = QStringLiteral("cannot make the folder %1").arg(dirPath);
        }
        return false;
    }
    form.show();
    form.raise();
    settle(300);

    form.tabs()->setCurrentIndex(0);
    if (!save(&form, dir, QStringLiteral("tab-main.png"), error)) {
        return false;
    }
    form.tabs()->setCurrentIndex(1);
    if (!save(&form, dir, QStringLiteral("tab-read-write.png"), error)) {
        return false;
    }
    chooseDevice(form.cmbAddress(), 1);
    form.registerView().Select_Register(0);
    if (!save(&form, dir, QStringLiteral("tab-read-write-tq3302-limit.png"), error)) {
        return false;
    }
    form.tabs()->setCurrentIndex(2);
    settle(4000);
    if (!save(&form, dir, QStringLiteral("tab-visual-display-tq3302.png"), error)) {
        return false;
    }
    chooseDevice(form.cmbVisAddress(), 0);
    settle(4000);
    if (!save(&form, dir, QStringLiteral("tab-visual-display.png"), error)) {
        return false;
    }

    form.openAbout();
    if (frmAbout *about = form.aboutWindow()) {
        if (!save(about, dir, QStringLiteral("about.png"), error)) {
            return false;
        }
        about->close();
    }
    form.openControl();
    if (frmControl *control = form.controlDialog()) {
        if (!save(control, dir, QStringLiteral("control.png"), error)) {
            return false;
        }
        control->close();
    }
    return true;
}

} // namespace tq::ui
