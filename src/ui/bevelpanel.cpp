#include "bevelpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace tq::ui {

BevelPanel::BevelPanel(const QString &caption, QWidget *parent)
    : QFrame(parent), m_caption(caption), m_captionFont(font())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BevelPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void BevelPanel::setCaptionFont(const QFont &font)
{
    m_captionFont = font;
    update();
}

void BevelPanel::setBevel(Bevel bevel)
{
    m_bevel = bevel;
    update();
}

void BevelPanel::setFaceColour(const QColor &colour)
{
    m_faceColour = colour;
    update();
}

void BevelPanel::setCaptionColour(const QColor &colour)
{
    m_captionColour = colour;
    update();
}

void BevelPanel::setLines(const QVector<QLine> &lines)
{
    m_lines = lines;
    update();
}

void BevelPanel::setInnerLine(bool shown)
{
    m_innerLine = shown;
    update();
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette pal = palette();
    const QColor face = m_faceColour.isValid() ? m_faceColour : pal.color(QPalette::Window);
    const QRect r = rect();
    painter.fillRect(r, face);

    // Outer bevel, then a thin inner line a step in: the look of a moulded panel.
    QPalette bevelPalette = pal;
    bevelPalette.setColor(QPalette::Light, face.lighter(170));
    bevelPalette.setColor(QPalette::Dark, face.darker(150));
    bevelPalette.setColor(QPalette::Mid, face.darker(125));
    const bool sunken = m_bevel == Bevel::Inset;
    qDrawShadePanel(&painter, r, bevelPalette, sunken, 1);
    if (!sunken && m_innerLine) {
        qDrawShadeRect(&painter, r.adjusted(3, 3, -3, -3), bevelPalette, true, 1, 0);
    }

    if (!m_lines.isEmpty()) {
        painter.setPen(QPen(pal.color(QPalette::WindowText), 1));
        painter.drawLines(m_lines);
    }

    if (!m_caption.isEmpty()) {
        painter.setFont(m_captionFont);
        painter.setPen(m_captionColour.isValid() ? m_captionColour
                                                 : pal.color(QPalette::WindowText));
        const QFontMetrics metrics(m_captionFont);
        const QRect captionRect(8, 5, r.width() - 16, metrics.height());
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    }
}

void BevelPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

} // namespace tq::ui
