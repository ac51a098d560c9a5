/*
 * Places labels on a parent in twips and shows text within the room a label has. setUpLabel styles
 * a label, converts its twips rectangle to pixels and, for unwrapped text, grows that rectangle to
 * the text's width and font height; makeLabel applies it to a new label. showFittingText measures
 * text against the label's contents rectangle and elides what does not fit, keeping the whole text
 * in the tooltip.
 */
#include "labels.h"

#include "twips.h"

#include "widgets/clickablelabel.h"

#include <QFontMetrics>

namespace tq::ui {

using widgets::setLabelColour;

void setUpLabel(QLabel *label, const QString &name, const QString &text, const LabelStyle &style,
                int left, int top, int width, int height)
{
    label->setObjectName(name);
    label->setText(text);
    label->setFont(style.font);
    label->setAlignment(style.alignment);
    label->setWordWrap(style.wordWrap);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    if (style.colour.isValid()) {
        setLabelColour(label, style.colour);
    }

    QRect rect = twipsRect(left, top, width, height, logicalDpi(label));
    const QFontMetrics metrics(style.font);
    // Word-wrapped labels keep the rectangle as given.
    if (!style.wordWrap) {
        // Two pixels of slack beyond the text's advance.
        const int needed = metrics.horizontalAdvance(text) + 2;
        if (needed > rect.width()) {
            const int extra = needed - rect.width();
            if (style.alignment & Qt::AlignRight) {
                rect.adjust(-extra, 0, 0, 0);
            } else if (style.alignment & Qt::AlignHCenter) {
                // The extra width is split with the odd pixel on the right: extra 5 moves the left
                // edge 2 left and the right edge 3 right.
                rect.adjust(-extra / 2, 0, extra - extra / 2, 0);
            } else {
                rect.adjust(0, 0, extra, 0);
            }
        }
        if (metrics.height() > rect.height()) {
            rect.setHeight(metrics.height());
        }
    }
    label->setGeometry(rect);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const LabelStyle &style, int left, int top, int width, int height)
{
    auto *label = new QLabel(parent);
    setUpLabel(label, name, text, style, left, top, width, height);
    return label;
}

void showFittingText(QLabel *label, const QString &text)
{
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    // A near-unbounded height lets the measured height show how many wrapped lines the text takes
    // at the label's width.
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, text);
    const bool fits = needed.width() <= room.width() && needed.height() <= room.height();
    label->setText(fits ? text : metrics.elidedText(text, Qt::ElideRight, room.width()));
    label->setToolTip(fits ? QString() : text);
}

} // namespace tq::ui
