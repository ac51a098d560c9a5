/*
 * Makes a QLabel work as a clickable, focusable control. A left press sets m_pressed, and the
 * matching release emits clicked only when it ends inside the label. Keys with no modifier other
 * than the keypad one emit clicked or stepRequested. Focus changes repaint, so paintEvent can add
 * or drop its dotted frame. The free colour helpers write and read the WindowText palette entry,
 * and the class's colour accessors go through them.
 */
#include "clickablelabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tq::widgets {

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QColor ClickableLabel::textColour() const
{
    return labelColour(this);
}

void ClickableLabel::setTextColour(const QColor &colour)
{
    setLabelColour(this, colour);
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only after a left press on this label; a press made elsewhere and dragged
    // here finds m_pressed false and falls through to QLabel.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // Letting go outside the label cancels the click, but m_pressed is still cleared, so the
        // next release needs a fresh press.
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    // Any modifier except the keypad one passes the key on, so that Enter on the numeric keypad
    // still clicks while Ctrl or Shift combinations keep their usual meaning.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit clicked();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        event->accept();
        emit stepRequested(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->accept();
        emit stepRequested(1);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // A dotted frame in the text's colour, inside the label's edge, that shows on any face.
    QPainter painter(this);
    QPen pen(textColour(), 1, Qt::DotLine);
    painter.setPen(pen);
    // For a 100×20 label the rectangle is (1,1) to (97,17); with a one-pixel pen the outline
    // reaches x 98 and y 18, one pixel inside each edge.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void ClickableLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    update();
}

void ClickableLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    // The disabled group gets the same colour, so a disabled label keeps it instead of the style's
    // greyed text.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    label->setPalette(pal);
}

QColor labelColour(const QLabel *label)
{
    // Reads the active group, which setLabelColour fills together with the disabled one.
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace tq::widgets
