#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tq::device {
class Program;
}

namespace tq::ui {

// A check box whose caption wraps onto further lines within its width.
class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// The analog input setup dialog "Control": four board options of the switch word, each sent at
// once, and the settle count. A top-level window of its own; it deletes itself when closed.
class SetupDialog : public QWidget {
    Q_OBJECT
public:
    // Creates the dialog showing the options and the settle count as they now stand.
    explicit SetupDialog(device::Program &program, QWidget *parent = nullptr);

    // The window it opens beside the first time it shows; without one it opens centred.
    void setAnchor(const QWidget *anchor) { m_anchor = anchor; }
    // Shows the options and the settle count as they stand now, sending nothing.
    void showState();
    // The box of the board option at index (the order of device::switchOptions()).
    QCheckBox *optionBox(std::size_t index) const { return m_optionBoxes.at(index); }
    // The settle count's text box.
    QLineEdit *settleBox() const { return m_settleBox; }
    // "Close".
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void optionClicked(QCheckBox *box, std::uint16_t mask);
    void delayChanged();

    device::Program &m_program;
    bool m_loading = false;
    QPointer<const QWidget> m_anchor;
    bool m_placed = false;
    QGroupBox *m_optionsGroup = nullptr;
    std::vector<QCheckBox *> m_optionBoxes;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_delayLabel = nullptr;
    QLineEdit *m_settleBox = nullptr;
};

} // namespace tq::ui
