#include "logpanel.h"

#include "messageboxsink.h"
#include "twips.h"

#include "device/program.h"
#include "log/clock.h"
#include "log/datalog.h"
#include "port/messagesink.h"
#include "widgets/fonts.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace tq::ui {

using widgets::msSansSerifFont;

std::optional<LogFileChoice> QtLogFileDialog::chooseLogFile(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString classic = QString::fromLatin1(kClassicFilter);
    const QString readings = QString::fromLatin1(kReadingsFilter);
    dialog.setNameFilters({classic, readings});
    dialog.selectNameFilter(classic);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    const log::FileType type =
        dialog.selectedNameFilter() == readings ? log::FileType::Readings : log::FileType::Classic;
    return LogFileChoice(files.isEmpty() ? QString() : files.first(), type);
}

namespace {

// Sets the largest font, at most the button's own, in which every caption fits the button.
void fitButtonFont(QPushButton *button, const QStringList &captions)
{
    // Each caption with the style's margins round it must fit the button; the font steps down
    // by quarter points from its own size until they do (and stops at 6 points).
    QFont font = button->font();
    QStyleOptionButton option;
    option.initFrom(button);
    for (qreal size = font.pointSizeF(); size >= 6.0; size -= 0.25) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(captions.begin(), captions.end(), [&](const QString &text) {
            const QSize needed = button->style()->sizeFromContents(
                QStyle::CT_PushButton, &option, metrics.size(Qt::TextShowMnemonic, text), button);
            return needed.width() <= button->width();
        });
        if (fits) {
            break;
        }
    }
    button->setFont(font);
}

// A transparent label of the panel, placed in twips.
QLabel *makeLabel(QWidget *parent, const QFont &font, const char *name, const char *text, int left,
                  int top, int width, int height)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    placeTwips(l, left, top, width, height);
    return l;
}

} // namespace

LogPanel::LogPanel(device::Program &program, QWidget *parent)
    : LogPanel(program, Services{}, parent)
{}

LogPanel::LogPanel(device::Program &program, const Services &services, QWidget *parent)
    : BevelPanel(QStringLiteral("Log to File"), parent), m_program(program)
{
    setObjectName(QStringLiteral("SSPanel22"));
    setCaptionFont(msSansSerifFont(8.25, true));
    // The buttons come within a few pixels of the edge: one frame round the panel, not two.
    setInnerLine(false);

    makeDataLog(services);
    const QFont font = msSansSerifFont(8.25);
    buildLabels(font);
    buildControls(font);
    setUpLineTimer();
    connectParts();
    showState();
}

// Makes the data log on the given clock, file dialog and message sink, or on the panel's own.
void LogPanel::makeDataLog(const Services &services)
{
    m_clock = services.clock;
    if (m_clock == nullptr) {
        m_ownClock = std::make_unique<log::SystemClock>();
        m_clock = m_ownClock.get();
    }
    m_dialog = services.fileDialog;
    if (m_dialog == nullptr) {
        m_ownDialog = std::make_unique<QtLogFileDialog>();
        m_dialog = m_ownDialog.get();
    }
    port::MessageSink *messages = services.messages;
    if (messages == nullptr) {
        m_ownMessages = std::make_unique<MessageBoxSink>();
        messages = m_ownMessages.get();
    }
    m_log = std::make_unique<log::DataLog>(m_program, *m_clock, *messages);
    // The visual display keeps the readings fresh while a log runs; right after a device change
    // the inputs it has not reached yet are read here, so a line never holds another device's.
    m_log->setBeforeLine([this] { m_program.completeReadings(); });
}

// Builds the "Logged:" and delay labels and the green line count.
void LogPanel::buildLabels(const QFont &font)
{
    m_loggedLabel = makeLabel(this, font, "Label8", "Logged:", 120, 360, 720, 255);
    m_lineCountLabel = makeLabel(this, font, "Label14", "0", 840, 360, 735, 255);
    m_lineCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette green = m_lineCountLabel->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    green.setColor(QPalette::Disabled, QPalette::WindowText,
                   green.color(QPalette::Disabled, QPalette::Text));
    m_lineCountLabel->setPalette(green);
    // The file's name on the panel's last line, under "Make New Log".
    m_fileLabel = makeLabel(this, font, "log_file_label", "", 120, 2070, 1455, 195);
    m_intervalLabel = makeLabel(this, font, "Label15", "Delay(Sec):", 120, 720, 855, 255);
}

// Builds the delay box, the logging set box and the "Make New Log" button.
void LogPanel::buildControls(const QFont &font)
{
    m_intervalBox = new QLineEdit(QStringLiteral("1"), this);
    m_intervalBox->setObjectName(QStringLiteral("Text1"));
    m_intervalBox->setFont(font);
    m_intervalBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_intervalBox->setMaxLength(4);
    m_intervalBox->setAccessibleName(QStringLiteral("Delay in seconds"));
    placeTwips(m_intervalBox, 1080, 720, 495, 285);

    m_loggingButton = new QPushButton(QStringLiteral("Not Logging to File"), this);
    m_loggingButton->setObjectName(QStringLiteral("Check3"));
    m_loggingButton->setFont(font);
    m_loggingButton->setCheckable(true);
    placeTwips(m_loggingButton, 120, 1200, 1455, 375);
    fitButtonFont(m_loggingButton,
                  {QStringLiteral("Not Logging to File"), QStringLiteral("Stop Logging")});

    m_makeLog = new QPushButton(QStringLiteral("Make New Log"), this);
    m_makeLog->setObjectName(QStringLiteral("MakeLog_CMD"));
    m_makeLog->setAccessibleName(QStringLiteral("Make New Log"));
    m_makeLog->setFont(font);
    placeTwips(m_makeLog, 120, 1680, 1455, 375);
}

// Sets up the timer that ticks the log: one shot at a time, each set for the next moment of the
// tick grid (a repeating QTimer that fires late starts counting anew from then).
void LogPanel::setUpLineTimer()
{
    m_lineTimer.setObjectName(QStringLiteral("Timer1"));
    m_lineTimer.setTimerType(Qt::PreciseTimer);
    m_lineTimer.setSingleShot(true);
    m_lineTimer.setInterval(log::kTickMilliseconds);
}

void LogPanel::scheduleNextTick()
{
    const double now = m_clock->monotonicSeconds();
    // Whole milliseconds, rounded up so the tick never comes before its moment.
    const double wait = (m_tickGrid.nextAfter(now) - now) * 1000.0;
    const int ms = std::clamp(static_cast<int>(std::ceil(wait - 1e-6)), 1, log::kTickMilliseconds);
    m_lineTimer.start(ms);
}

// Connects the delay box, the buttons, the timer and the log's changes to what they do.
void LogPanel::connectParts()
{
    m_log->setIntervalText(m_intervalBox->text().toStdString());
    connect(m_intervalBox, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_log->setIntervalText(text.toStdString()); });
    connect(m_makeLog, &QPushButton::clicked, this, &LogPanel::makeNewLog);
    // Only the user's click on the set box reaches here: it ends the log.
    connect(m_loggingButton, &QPushButton::clicked, this, [this](bool checked) {
        if (!checked) {
            m_log->stop();
        }
        showState();
    });
    connect(&m_lineTimer, &QTimer::timeout, this, &LogPanel::timerTick);
    m_log->setChangeHandler([this] { showState(); });
}

LogPanel::~LogPanel()
{
    m_log->setChangeHandler({});
}

void LogPanel::makeNewLog()
{
    const std::optional<LogFileChoice> chosen = m_dialog->chooseLogFile(this);
    if (!chosen || chosen->path.isEmpty()) {
        return;
    }
    // The name is used as the user typed or picked it: only its local file-system bytes.
    const std::string path = QFile::encodeName(chosen->path).toStdString();
    m_chosenFile = chosen->path;
    if (m_log->makeNewLog(path, chosen->type) == log::DataLog::MakeResult::Started &&
        !m_lineTimer.isActive()) {
        m_tickGrid.start(m_clock->monotonicSeconds());
        m_lineTimer.start(log::kTickMilliseconds);
    }
}

void LogPanel::timerTick()
{
    m_log->tick();
    scheduleNextTick();
}

void LogPanel::showState()
{
    using State = log::DataLog::State;
    const State state = m_log->state();
    // A failure grays the box and frees "Make New Log" while its message is shown; the rest of
    // the panel goes idle once the message is dismissed.
    m_loggingButton->setChecked(state == State::Logging);
    if (state != State::Failing) {
        m_loggingButton->setEnabled(state == State::Logging);
        m_loggingButton->setText(state == State::Logging ? QStringLiteral("Stop Logging")
                                                         : QStringLiteral("Not Logging to File"));
        m_loggingButton->setAccessibleName(m_loggingButton->text());
        m_loggedLabel->setEnabled(state == State::Logging);
    } else {
        m_lineCountLabel->setText(QString::fromStdString(m_log->countText()));
    }
    m_makeLog->setEnabled(state != State::Logging);
    if (state != State::Failing) {
        showCountAndFile(state == State::Logging);
    }
    if (m_logging != (state == State::Logging)) {
        m_logging = state == State::Logging;
        emit loggingChanged(m_logging);
    }
}

void LogPanel::showCountAndFile(bool logging)
{
    const QString count = QString::fromStdString(m_log->countText());
    if (logging) {
        m_lastFile = m_chosenFile;
        m_lastCount = count;
    }
    const bool lastLog = !logging && !m_lastFile.isEmpty();
    m_loggedLabel->setText(lastLog ? QStringLiteral("Last log:") : QStringLiteral("Logged:"));
    m_lineCountLabel->setText(lastLog ? m_lastCount : count);
    m_lineCountLabel->setEnabled(!lastLog);
    // The name alone fits the line; the middle gives way to dots when even that is too long.
    const QString name = QFileInfo(m_lastFile).fileName();
    m_fileLabel->setText(
        m_fileLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, m_fileLabel->width()));
    m_fileLabel->setEnabled(logging);
    if (m_lastFile.isEmpty()) {
        m_fileLabel->setToolTip(QString());
    } else if (logging) {
        m_fileLabel->setToolTip(QStringLiteral("Logging to %1").arg(m_lastFile));
    } else {
        m_fileLabel->setToolTip(
            QStringLiteral("Last log: %1, %2 lines").arg(m_lastFile, m_lastCount.trimmed()));
    }
}

} // namespace tq::ui
