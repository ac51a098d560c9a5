#include "screenshots.h"

#include "aboutwindow.h"
#include "mainform.h"
#include "registerview.h"
#include "setupdialog.h"
#include "tabstrip.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace tq::ui {

namespace {

// Runs the event loop for ms milliseconds, so timers tick and the screen settles.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool savePicture(const QPixmap &picture, const QDir &dir, const QString &name, QString *error)
{
    const QString path = dir.filePath(name);
    if (!picture.save(path, "PNG")) {
        if (error) {
            *error = QStringLiteral("cannot write %1").arg(path);
        }
        return false;
    }
    return true;
}

bool save(QWidget *widget, const QDir &dir, const QString &name, QString *error)
{
    settle(100);
    return savePicture(widget->grab(), dir, name, error);
}

// The main window and the board's bench window side by side on one picture, tops aligned.
bool saveBesideBench(MainForm &form, const QDir &dir, QString *error)
{
    form.benchButton()->click();
    QWidget *bench = form.benchWindow();
    if (!bench) {
        return true;
    }
    settle(1000);
    const QPixmap main = form.grab();
    const QPixmap side = bench->grab();
    constexpr int kGap = 16;
    QPixmap both(main.width() + kGap + side.width(), std::max(main.height(), side.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, main);
    painter.drawPixmap(main.width() + kGap, 0, side);
    painter.end();
    bench->close();
    return savePicture(both, dir, QStringLiteral("simulated-board.png"), error);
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
    chooseDevice(form.deviceBox(), 1);
    form.registerView().selectRegister(0);
    if (!save(&form, dir, QStringLiteral("tab-read-write-tq3302-limit.png"), error)) {
        return false;
    }
    form.tabs()->setCurrentIndex(2);
    settle(4000);
    if (!save(&form, dir, QStringLiteral("tab-visual-display-tq3302.png"), error)) {
        return false;
    }
    chooseDevice(form.visualDeviceBox(), 0);
    settle(4000);
    if (!save(&form, dir, QStringLiteral("tab-visual-display.png"), error)) {
        return false;
    }

    form.openAbout();
    if (AboutWindow *about = form.aboutWindow()) {
        if (!save(about, dir, QStringLiteral("about.png"), error)) {
            return false;
        }
        about->close();
    }
    form.openSetupDialog();
    if (SetupDialog *setup = form.setupDialog()) {
        if (!save(setup, dir, QStringLiteral("control.png"), error)) {
            return false;
        }
        setup->close();
    }
    if (form.benchButton()) {
        return saveBesideBench(form, dir, error);
    }
    return true;
}

} // namespace tq::ui
