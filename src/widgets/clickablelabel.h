#pragma once

#include <QLabel>

namespace tq::widgets {

// A label that reports a click: the left button pressed and released over it.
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

protected:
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
