/*
 * Builds the "Write" panel at fixed twip positions: two name labels, two line edits that start at
 * "00", a coloured button beside each edit and a note label under each. Editing a box turns its
 * button red, and Enter in a box clicks that button. Button clicks go back out as hexPressed and
 * decimalPressed. The notes are written through showNote and showRefusal, which both elide text to
 * the label's current width. clear puts the text, colours and notes back as they are at start.
 */
#include "entrypanel.h"

#include "labels.h"
#include "twips.h"

#include "widgets/colourbutton.h"
#include "widgets/fonts.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace tq::ui {

using widgets::arialFont;
using widgets::ColourButton;
using widgets::msSansSerifFont;

EntryPanel::EntryPanel(QWidget *canvas) : BevelPanel(QStringLiteral("Write"), canvas)
{
    setObjectName(QStringLiteral("SSPanel37"));
    setCaptionFont(arialFont(8.25, true));
    placeTwips(this, 4680, 840, 1815, 2535);

    const LabelStyle nameStyle{msSansSerifFont(8.25, true), QColor(),
                               Qt::AlignLeft | Qt::AlignVCenter};
    m_hexName = makeLabel(this, QStringLiteral("bitname(20)"), QStringLiteral("Hex"), nameStyle,
                          240, 900, 495, 255);
    m_decimalName = makeLabel(this, QStringLiteral("bitname(21)"), QStringLiteral("Dec"), nameStyle,
                              240, 1620, 495, 255);

    // A note of one line under each box, across the panel.
    const LabelStyle noteStyle{msSansSerifFont(8.25), QColor(), Qt::AlignLeft | Qt::AlignVCenter};
    m_hexNote = makeLabel(this, QStringLiteral("hex_entry_note"), QString(), noteStyle, 120, 1245,
                          1575, 255);
    m_decimalNote = makeLabel(this, QStringLiteral("decimal_entry_note"), QString(), noteStyle, 120,
                              1965, 1575, 255);

    // maxLength caps the text at two characters in the hexadecimal box and three in the decimal
    // one.
    auto makeBox = [this](const QString &name, int maxLength, int top) {
        auto *box = new QLineEdit(QStringLiteral("00"), this);
        box->setObjectName(name);
        box->setMaxLength(maxLength);
        box->setFont(arialFont(11.25, true));
        placeTwips(box, 720, top, 615, 375);
        return box;
    };
    m_hexBox = makeBox(QStringLiteral("Text6"), 2, 840);
    m_decimalBox = makeBox(QStringLiteral("Text7"), 3, 1560);
    m_hexBox->setAccessibleName(QStringLiteral("Limit in hexadecimal"));
    m_decimalBox->setAccessibleName(QStringLiteral("Limit in decimal"));

    auto makeButton = [this](const QString &name, int top) {
        auto *button = new ColourButton(kSelectedGreen, this);
        button->setObjectName(name);
        button->setToolTip(QStringLiteral("Press to update"));
        placeTwips(button, 1440, top, 255, 375);
        return button;
    };
    m_hexButton = makeButton(QStringLiteral("Command4"), 840);
    m_decimalButton = makeButton(QStringLiteral("Command5"), 1560);
    m_hexButton->setAccessibleName(QStringLiteral("Write the hexadecimal limit"));
    m_decimalButton->setAccessibleName(QStringLiteral("Write the decimal limit"));
    // Tab goes row by row: each box, then its button.
    setTabOrder(m_hexBox, m_hexButton);
    setTabOrder(m_hexButton, m_decimalBox);
    setTabOrder(m_decimalBox, m_decimalButton);

    // textChanged also fires on programmatic setText, so clear's resetting of the text turns the
    // buttons red too.
    connect(m_hexBox, &QLineEdit::textChanged, this,
            [this] { m_hexButton->setColour(kChangedRed); });
    connect(m_decimalBox, &QLineEdit::textChanged, this,
            [this] { m_decimalButton->setColour(kChangedRed); });
    connect(m_hexButton, &QPushButton::clicked, this, &EntryPanel::hexPressed);
    connect(m_decimalButton, &QPushButton::clicked, this, &EntryPanel::decimalPressed);
    // Enter in a box presses its button, as a user of such a form expects.
    connect(m_hexBox, &QLineEdit::returnPressed, m_hexButton, &QPushButton::click);
    connect(m_decimalBox, &QLineEdit::returnPressed, m_decimalButton, &QPushButton::click);
}

void EntryPanel::clear()
{
    m_hexBox->setText(QStringLiteral("00"));
    m_decimalBox->setText(QStringLiteral("00"));
    // Must follow the setText calls above, whose textChanged handlers have just turned the buttons
    // red.
    m_hexButton->setColour(kSelectedGreen);
    m_decimalButton->setColour(kSelectedGreen);
    showNote(true, QString(), QString(), false);
    showNote(false, QString(), QString(), false);
}

void EntryPanel::showNote(bool hexadecimal, const QString &text, const QString &full, bool refused)
{
    QLabel *note = hexadecimal ? m_hexNote : m_decimalNote;
    const QFontMetrics metrics(note->font());
    // Elides to the label's width at the time of the call, so a note set before the label is laid
    // out is cut to that earlier width.
    note->setText(metrics.elidedText(text, Qt::ElideRight, note->width()));
    note->setToolTip(full);
    note->setAccessibleDescription(full);
    QPalette palette = note->palette();
    // The colour goes through the label's own palette, so each note can differ from the other and
    // from the panel.
    palette.setColor(QPalette::WindowText, refused ? kRefusedRed : kMeaningGreen);
    note->setPalette(palette);
}

void EntryPanel::showRefusal(bool hexadecimal, const QString &pattern, const QString &typed,
                             const QString &full)
{
    // A pattern without "%1" has no place for the typed text and is shown as it stands.
    if (!pattern.contains(QStringLiteral("%1"))) {
        showNote(hexadecimal, pattern, full, true);
        return;
    }
    // Works on a copy, so full and typed keep their original characters.
    QString shown = typed;
    for (QChar &c : shown) {
        if (!c.isPrint()) {
            c = QChar::ReplacementCharacter;
        }
    }
    const QLabel *note = hexadecimal ? m_hexNote : m_decimalNote;
    const QFontMetrics metrics(note->font());
    const QString quotes = QStringLiteral("\u201C%1\u201D");
    // The room left for the typed text once the reason and the quotes are on the line.
    const int room = note->width() - metrics.horizontalAdvance(pattern.arg(quotes.arg(QString())));
    QString typedPart = metrics.elidedText(shown, Qt::ElideRight, room);
    // When the room is too small, elidedText can return nothing at all; the ellipsis still shows
    // that something was typed.
    if (typedPart.isEmpty() && !shown.isEmpty()) {
        typedPart = QStringLiteral("\u2026");
    }
    showNote(hexadecimal, pattern.arg(quotes.arg(typedPart)), full, true);
}

void EntryPanel::setBoxesEnabled(bool enabled)
{
    m_hexBox->setEnabled(enabled);
    m_decimalBox->setEnabled(enabled);
    // The buttons write what the boxes hold: with the boxes off, Tab passes them by.
    for (widgets::ColourButton *button : {m_hexButton, m_decimalButton}) {
        // The buttons stay enabled and clickable; only their place in the Tab chain follows the
        // boxes.
        button->setFocusPolicy(enabled ? Qt::TabFocus : Qt::NoFocus);
    }
}

bool EntryPanel::boxesEnabled() const
{
    // Reads only the hexadecimal box, since setBoxesEnabled always switches both boxes together.
    return m_hexBox->isEnabled();
}

} // namespace tq::ui
