#pragma once

#include "bevelpanel.h"

class QLabel;
class QLineEdit;

namespace tq::widgets {
class ColourButton;
}

namespace tq::ui {

// Text colours of the register list and fills of the entry buttons.
inline const QColor kSelectedGreen{0, 255, 0};
inline const QColor kOpenedYellow{255, 255, 0};
inline const QColor kChangedRed{255, 0, 0};
// Text colours of an entry's note: what a code means, and why a text is refused.
inline const QColor kMeaningGreen{0, 128, 0};
inline const QColor kRefusedRed{192, 0, 0};

// The "Write" panel of the register view: the hexadecimal and decimal entry boxes,
// each with its button and a note under it (what the box's text means, or why it is no limit
// code). A change of a box's text turns its button red; Enter in a box presses its button.
class EntryPanel : public BevelPanel {
    Q_OBJECT
public:
    // Builds the panel at its place on canvas (tab-strip coordinates).
    explicit EntryPanel(QWidget *canvas);

    // Both boxes back to "00", both buttons back to green and no notes, as at start.
    void clear();
    // The note under the hexadecimal (or decimal) box: text, elided to the line when it would not
    // fit, in red when refused; the tooltip holds full.
    void showNote(bool hexadecimal, const QString &text, const QString &full, bool refused);
    // The note, in red, after a Write refused typed: pattern with "%1" for typed in quotes, the
    // typed text shortened (and anything unprintable in it shown as \uFFFD) so that the reason
    // always fits the line; the tooltip holds full.
    void showRefusal(bool hexadecimal, const QString &pattern, const QString &typed,
                     const QString &full);
    // Enables or disables both boxes together; their buttons are Tab stops only while enabled.
    void setBoxesEnabled(bool enabled);
    // True while the boxes are enabled.
    bool boxesEnabled() const;

    // The hexadecimal box and its Write button.
    QLineEdit *hexBox() const { return m_hexBox; }
    widgets::ColourButton *hexButton() const { return m_hexButton; }
    // The decimal box and its Write button.
    QLineEdit *decimalBox() const { return m_decimalBox; }
    widgets::ColourButton *decimalButton() const { return m_decimalButton; }
    // The labels "Hex" and "Dec" beside the boxes.
    QLabel *hexName() const { return m_hexName; }
    QLabel *decimalName() const { return m_decimalName; }
    // The notes under the boxes.
    QLabel *hexNote() const { return m_hexNote; }
    QLabel *decimalNote() const { return m_decimalNote; }

signals:
    // The hexadecimal entry's button was pressed.
    void hexPressed();
    // The decimal entry's button was pressed.
    void decimalPressed();

private:
    QLabel *m_hexName = nullptr;
    QLabel *m_decimalName = nullptr;
    QLabel *m_hexNote = nullptr;
    QLabel *m_decimalNote = nullptr;
    QLineEdit *m_hexBox = nullptr;
    QLineEdit *m_decimalBox = nullptr;
    widgets::ColourButton *m_hexButton = nullptr;
    widgets::ColourButton *m_decimalButton = nullptr;
};

} // namespace tq::ui
