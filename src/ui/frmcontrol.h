#pragma once

#include <QCheckBox>
#include <QWidget>

#include <cstdint>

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
class frmControl : public QWidget {
    Q_OBJECT
public:
    // Creates the dialog showing the options and the settle count as they now stand.
    explicit frmControl(device::Program &program, QWidget *parent = nullptr);

    QCheckBox *chkAin34() const { return m_chkAin34; }
    QCheckBox *chkAin12() const { return m_chkAin12; }
    QCheckBox *chk3301Ref() const { return m_chk3301Ref; }
    QCheckBox *chk3302Ref() const { return m_chk3302Ref; }
    QLineEdit *txtDelay() const { return m_txtDelay; }
    QPushButton *cmdClose() const { return m_cmdClose; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void optionClicked(QCheckBox *box, std::uint16_t mask);
    void delayChanged();

    device::Program &m_program;
    bool m_loading = false;
    bool m_centred = false;
    QGroupBox *m_frame = nullptr;
    QCheckBox *m_chkAin34 = nullptr;
    QCheckBox *m_chkAin12 = nullptr;
    QCheckBox *m_chk3301Ref = nullptr;
    QCheckBox *m_chk3302Ref = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtDelay = nullptr;
};

} // namespace tq::ui
