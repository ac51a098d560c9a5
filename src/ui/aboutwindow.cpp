#include "aboutwindow.h"

#include "artwork.h"
#include "labels.h"
#include "twips.h"
#include "windowplacement.h"

#include "widgets/fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tq::ui {

using widgets::msSansSerifFont;

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About the TQ3301/02/03 Evaluation Software"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(msSansSerifFont(8.25));
    const qreal dpi = logicalDpi(this);
    setFixedSize(twipsToPixels(5100, dpi), twipsToPixels(3390, dpi));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFrameShape(QFrame::Box);
    picture->setLineWidth(1);
    placeTwips(picture, 120, 120, 795, 2190);
    picture->setPixmap(stretchedPicture(QStringLiteral(":/tq330x/about-probe.svg"),
                                        picture->contentsRect().size()));

    m_description = makeLabel(
        this, QStringLiteral("lblDescription"),
        QStringLiteral("This software allows the user to read and write to the TQ3301/02/03 "
                       "Evaluation Board connected to the parallel port."),
        LabelStyle{msSansSerifFont(8.25), QColor(), Qt::AlignLeft | Qt::AlignTop, true}, 1080, 240,
        3840, 1935);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    placeTwips(m_ok, 3720, 2760, 1260, 375);
    m_ok->setFocus();
    // OK, Enter and Esc all close the window.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, &QWidget::close);
}

void AboutWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const qreal dpi = logicalDpi(this);
    auto px = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(px(90), px(2445), px(5040), px(2445));
    painter.setPen(QPen(QColor(255, 255, 255), 2));
    painter.drawLine(px(105), px(2460) + 1, px(5040), px(2460) + 1);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Beside the window that opened it, clear of it where the screen has room.
    placeOnce(*this, parentWidget() ? parentWidget()->window() : nullptr, m_placed);
}

} // namespace tq::ui
