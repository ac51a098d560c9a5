#pragma once

#include <QLabel>

namespace tq::widgets {

// A label that reports a click: the left button pressed and released over it, or Space or Enter
// while it has the keyboard focus. The arrow keys ask for the focus to step to a neighbour
// (whoever lays the labels out knows which), and a focused label draws a focus frame.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The label's text colour.
    QColor textColour() const;
    // Sets the label's text colour.
    void setTextColour(const QColor &colour);

signals:
    // The label was clicked.
    void clicked();
    // An arrow key asks for the focus to go to the previous (-1: Left, Up) or next (+1: Right,
    // Down) label of its group.
    void stepRequested(int direction);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// Sets the text colour of any label.
void setLabelColour(QLabel *label, const QColor &colour);
// The text colour of any label.
QColor labelColour(const QLabel *label);

} // namespace tq::widgets
