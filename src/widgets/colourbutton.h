#pragma once

#include <QColor>
#include <QPushButton>

namespace tq::widgets {

// A command button whose whole face is filled with one colour.
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColourButton(const QColor &colour, QWidget *parent = nullptr);

    // The fill colour.
    QColor colour() const { return m_colour; }
    // Changes the fill colour.
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace tq::widgets
