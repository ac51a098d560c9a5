#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tq::ui {

// The About window: a picture, a description, an etched rule and "OK" (Enter and Esc too).
// Modeless; it deletes itself when closed.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // The "OK" button.
    QPushButton *okButton() const { return m_ok; }
    // The description text.
    QLabel *descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_ok = nullptr;
    QLabel *m_description = nullptr;
    bool m_placed = false;
};

} // namespace tq::ui
