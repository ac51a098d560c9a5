#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace tq::ui {

// How a label is made: its name, text, font, colour and alignment.
struct LabelStyle {
    QFont font;
    QColor colour; // the window text colour when invalid
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
};

// Gives label its object name, text and style, and places it at a rectangle in twips relative
// to its parent. A rectangle too small for the text in the font grows (to the right for text
// aligned left, to the left for text aligned right, both ways for centred text; downwards in
// height) so that no text is cut off.
void setUpLabel(QLabel *label, const QString &name, const QString &text, const LabelStyle &style,
                int left, int top, int width, int height);

// A transparent label made with setUpLabel.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const LabelStyle &style, int left, int top, int width, int height);

// Shows text in label as far as the label's rectangle holds it: whole (wrapped over the lines
// the label has room for when it wraps), else cut at the end with "…"; the tooltip then holds
// the whole text.
void showFittingText(QLabel *label, const QString &text);

} // namespace tq::ui
