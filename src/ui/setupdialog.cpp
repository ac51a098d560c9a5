#include "setupdialog.h"

#include "labels.h"
#include "screentext.h"
#include "twips.h"
#include "windowplacement.h"

#include "device/devices.h"
#include "device/program.h"
#include "device/settle.h"
#include "text/entries.h"
#include "widgets/fonts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace tq::ui {

using widgets::msSansSerifFont;

namespace {

struct BoxPlace {
    int top;
    int width;
    int height;
};

// The option boxes inside "Ain Setup", in the order of the board's options: the two reference
// boxes are two text lines high.
constexpr std::array<BoxPlace, 4> kBoxPlaces{{
    {600, 1935, 255},
    {1080, 2055, 255},
    {1560, 2175, 435},
    {2160, 2175, 435},
}};

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QFontMetrics metrics(font());
    QStyleOptionButton box = option;
    box.rect = indicator;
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
    return rect().contains(pos);
}

SetupDialog::SetupDialog(device::Program &program, QWidget *parent)
    : QWidget(parent, Qt::Window), m_program(program)
{
    setObjectName(QStringLiteral("frmControl"));
    setWindowTitle(QStringLiteral("Control"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(msSansSerifFont(8.25));
    const qreal dpi = logicalDpi(this);
    resize(twipsToPixels(3360, dpi), twipsToPixels(4245, dpi));

    const QFont bold = msSansSerifFont(8.25, true);
    m_optionsGroup = new QGroupBox(QStringLiteral("Ain Setup"), this);
    m_optionsGroup->setObjectName(QStringLiteral("Frame3"));
    m_optionsGroup->setFont(bold);
    placeTwips(m_optionsGroup, 240, 240, 2895, 3015);

    const std::span<const device::SwitchOption> options = device::switchOptions();
    for (std::size_t i = 0; i < options.size() && i < kBoxPlaces.size(); ++i) {
        const BoxPlace &place = kBoxPlaces[i];
        const OptionText &text = optionText(options[i]);
        const QString caption = fromView(text.caption);
        QCheckBox *box = place.height > 255 ? new WrappingCheckBox(caption, m_optionsGroup)
                                            : new QCheckBox(caption, m_optionsGroup);
        box->setObjectName(fromView(text.control));
        box->setFont(bold);
        placeTwips(box, 240, place.top, place.width, place.height);
        const std::uint16_t bit = options[i].bit;
        connect(box, &QCheckBox::toggled, this, [this, box, bit] { optionClicked(box, bit); });
        m_optionBoxes.push_back(box);
    }

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdClose"));
    m_closeButton->setFont(bold);
    placeTwips(m_closeButton, 960, 3600, 1575, 375);

    m_delayLabel = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Delay"),
                             LabelStyle{bold, QColor(), Qt::AlignLeft | Qt::AlignVCenter}, 3600,
                             240, 1215, 255);
    m_settleBox = new QLineEdit(this);
    m_settleBox->setObjectName(QStringLiteral("txtDelay"));
    placeTwips(m_settleBox, 3600, 480, 1215, 285);

    connect(m_settleBox, &QLineEdit::textChanged, this, &SetupDialog::delayChanged);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    showState();
}

void SetupDialog::showState()
{
    // The boxes from the options and the delay text, their handling muted.
    const std::span<const device::SwitchOption> options = device::switchOptions();
    m_loading = true;
    const std::uint16_t bits = m_program.state().switchOptions;
    for (std::size_t i = 0; i < m_optionBoxes.size(); ++i) {
        m_optionBoxes[i]->setChecked((bits & options[i].bit) != 0);
    }
    // The count is always a whole number within 0..2^24: written in full, it reads back as the
    // same count.
    m_settleBox->setText(
        QString::fromStdString(text::delayText(std::floor(m_program.settleCount()))));
    m_loading = false;
}

void SetupDialog::optionClicked(QCheckBox *box, std::uint16_t mask)
{
    if (m_loading) {
        return;
    }
    const std::uint16_t options = m_program.state().switchOptions;
    m_program.setBoardOptions(box->isChecked() ? static_cast<std::uint16_t>(options | mask)
                                               : static_cast<std::uint16_t>(options & ~mask));
}

void SetupDialog::delayChanged()
{
    if (m_loading) {
        return;
    }
    // A negative count becomes its magnitude and one beyond the largest becomes the largest, in
    // the box itself; the change then runs again for the new text.
    const text::DelayEntry entry =
        text::readDelayEntry(m_settleBox->text().toStdString(), device::kMaxSettleCount);
    if (entry.replacement) {
        m_settleBox->setText(QString::fromStdString(*entry.replacement));
    }
    m_program.setSettleCount(entry.count);
}

void SetupDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOnce(*this, m_anchor.data(), m_placed);
}

} // namespace tq::ui
