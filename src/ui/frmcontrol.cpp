/*
 * Defines the Control window and a check box whose caption wraps over several lines. frmControl
 * builds an "Ain Setup" group of four boxes, each tied to one bit of the program's Switch_Options,
 * a delay line edit tied to the settle count, and a Close button. While it loads the current
 * options into the boxes, m_loading mutes their handlers, so loading writes nothing back. After
 * that, each toggle writes the whole option word back with one bit changed, and each delay edit
 * sets the settle count. The window is centred when it is shown.
 */
#include "frmcontrol.h"

#include "labels.h"
#include "twips.h"
#include "windowplacement.h"

#include "bus/linedriver.h"
#include "device/program.h"
#include "text/entries.h"
#include "widgets/fonts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace tq::ui {

using widgets::msSansSerifFont;

namespace {

// Option bits of the switch word by the caption of their box.
constexpr std::uint16_t kBit13 = 0x2000; // "Enable Ain1/Ain2" (chkAin34)
constexpr std::uint16_t kBit15 = 0x8000; // "Enable Ain3/Ain4" (chkAin12)
constexpr std::uint16_t kBit5 = 0x0020;  // "Enable TQ3301 External 2.5V Ref."
constexpr std::uint16_t kBit6 = 0x0040;  // "Enable TQ3302 External 2.5V Ref."

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{}

// Draws the indicator and the text itself, because the style's own drawing keeps the caption on
// one line.
void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QFontMetrics metrics(font());
    QStyleOptionButton box = option;
    box.rect = indicator;
    // Centres the indicator on the first text line, clamped at 0. With a 16 px line and a 13 px
    // indicator, for example, it sits 1 px down.
    box.rect.moveTop(qMax(0, (metrics.height() - indicator.height()) / 2));
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

    const int textLeft =
        indicator.right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const QRect textRect(textLeft, 0, width() - textLeft, height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(-1, 0, 0, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingCheckBox::hitButton(const QPoint &pos) const
{
    // Makes the whole widget clickable, including wrapped text below the indicator's row.
    return rect().contains(pos);
}

frmControl::frmControl(device::Program &program, QWidget *parent)
    : QWidget(parent, Qt::Window), m_program(program)
{
    setObjectName(QStringLiteral("frmControl"));
    setWindowTitle(QStringLiteral("Control"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(msSansSerifFont(8.25));
    const qreal dpi = logicalDpi(this);
    // 3360 by 4245 twips gives 224 by 283 px at 96 dpi.
    resize(twipsToPixels(3360, dpi), twipsToPixels(4245, dpi));

    const QFont bold = msSansSerifFont(8.25, true);
    m_frame = new QGroupBox(QStringLiteral("Ain Setup"), this);
    m_frame->setObjectName(QStringLiteral("Frame3"));
    m_frame->setFont(bold);
    placeTwips(m_frame, 240, 240, 2895, 3015);

    auto makeBox = [this, &bold](const QString &name, const QString &caption, int top, int width,
                                 int height) {
        // Only the two reference boxes, which are 435 twips tall, get the wrapping box; the
        // 255-twip ones stay plain QCheckBox.
        QCheckBox *box =
            height > 255 ? new WrappingCheckBox(caption, m_frame) : new QCheckBox(caption, m_frame);
        box->setObjectName(name);
        box->setFont(bold);
        placeTwips(box, 240, top, width, height);
        return box;
    };
    m_chkAin34 =
        makeBox(QStringLiteral("chkAin34"), QStringLiteral("Enable Ain1/Ain2"), 600, 1935, 255);
    m_chkAin12 =
        makeBox(QStringLiteral("chkAin12"), QStringLiteral("Enable Ain3/Ain4"), 1080, 2055, 255);
    m_chk3301Ref = makeBox(QStringLiteral("chk3301Ref"),
                           QStringLiteral("Enable TQ3301 External 2.5V Ref."), 1560, 2175, 435);
    m_chk3302Ref = makeBox(QStringLiteral("chk3302Ref"),
                           QStringLiteral("Enable TQ3302 External 2.5V Ref."), 2160, 2175, 435);

    m_cmdClose = new QPushButton(QStringLiteral("Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setFont(bold);
    placeTwips(m_cmdClose, 960, 3600, 1575, 375);

    m_label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Delay"),
                         LabelStyle{bold, QColor(), Qt::AlignLeft | Qt::AlignVCenter}, 3600, 240,
                         1215, 255);
    m_txtDelay = new QLineEdit(this);
    m_txtDelay->setObjectName(QStringLiteral("txtDelay"));
    placeTwips(m_txtDelay, 3600, 480, 1215, 285);

    // The toggled value is dropped; optionClicked reads isChecked itself.
    connect(m_chkAin34, &QCheckBox::toggled, this, [this] { optionClicked(m_chkAin34, kBit13); });
    connect(m_chkAin12, &QCheckBox::toggled, this, [this] { optionClicked(m_chkAin12, kBit15); });
    connect(m_chk3301Ref, &QCheckBox::toggled, this,
            [this] { optionClicked(m_chk3301Ref, kBit5); });
    connect(m_chk3302Ref, &QCheckBox::toggled, this,
            [this] { optionClicked(m_chk3302Ref, kBit6); });
    connect(m_txtDelay, &QLineEdit::textChanged, this, &frmControl::delayChanged);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Creation: the boxes from the options (their handling muted), then the delay text.
    m_loading = true;
    // The boxes start unchecked, so only set bits need a call here.
    const std::uint16_t options = m_program.state().Switch_Options;
    if (options & kBit15) {
        m_chkAin12->setChecked(true);
    }
    if (options & kBit13) {
        m_chkAin34->setChecked(true);
    }
    if (options & kBit6) {
        m_chk3302Ref->setChecked(true);
    }
    if (options & kBit5) {
        m_chk3301Ref->setChecked(true);
    }
    m_loading = false;
    // The count is always a whole number within 0..2^24: written in full, it reads back as the
    // same count.
    m_txtDelay->setText(
        QString::fromStdString(text::delayText(std::floor(m_program.settleCount()))));
}

void frmControl::optionClicked(QCheckBox *box, std::uint16_t mask)
{
    if (m_loading) {
        return;
    }
    const std::uint16_t options = m_program.state().Switch_Options;
    // The cast is needed because ~mask promotes to int. For example, options 0x0020 with chkAin34
    // checked (mask 0x2000) gives 0x2020; unchecking chk3301Ref (mask 0x0020) then gives 0x2000.
    m_program.setBoardOptions(box->isChecked() ? static_cast<std::uint16_t>(options | mask)
                                               : static_cast<std::uint16_t>(options & ~mask));
}

void frmControl::delayChanged()
{
    // A negative count becomes its magnitude and one beyond the largest becomes the largest, in
    // the box itself; the change then runs again for the new text.
    const text::DelayEntry entry =
        text::readDelayEntry(m_txtDelay->text().toStdString(), bus::kMaxSettleCount);
    if (entry.replacement) {
        m_txtDelay->setText(QString::fromStdString(*entry.replacement));
    }
    // Runs on every text change, including the second run caused by the replacement text.
    m_program.setSettleCount(entry.count);
}

void frmControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Calls the base handler first, then passes m_centred by reference to centreOnScreenOnce along
    // with the window.
    centreOnScreenOnce(*this, m_centred);
}

} // namespace tq::ui
