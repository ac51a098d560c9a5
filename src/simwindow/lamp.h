#pragma once

#include <QWidget>

namespace tq::simwindow {

// A round indicator lamp: red when lit, a dark grey when not.
class Lamp : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(QWidget *parent = nullptr);

    // Whether the lamp is lit.
    bool isLit() const { return m_lit; }
    // Lights the lamp or puts it out.
    void setLit(bool lit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lit = false;
};

} // namespace tq::simwindow
