#include "mainform.h"

#include "aboutwindow.h"
#include "afterpaint.h"
#include "anchoredplaces.h"
#include "artwork.h"
#include "bevelpanel.h"
#include "devicechoice.h"
#include "labels.h"
#include "logpanel.h"
#include "mainformlook.h"
#include "messageboxsink.h"
#include "picturelabel.h"
#include "registerview.h"
#include "scpihost.h"
#include "setupdialog.h"
#include "tabstrip.h"
#include "twips.h"
#include "visualdisplay.h"
#include "windowplacement.h"

#include "device/devices.h"
#include "device/program.h"
#include "log/datalog.h"
#include "text/version.h"
#include "widgets/clickablelabel.h"
#include "widgets/colourbutton.h"
#include "widgets/fonts.h"
#include "widgets/lineargauge.h"
#include "widgets/stripchart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <array>
#include <vector>

namespace tq::ui {

using namespace look;

using widgets::msSansSerifFont;
using widgets::setLabelColour;

namespace {

// Puts text into a combo box without it counting as a choice from its list.
void copyComboText(QComboBox *to, const QString &text)
{
    const QSignalBlocker blocker(to);
    const int index = to->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        to->setCurrentIndex(index);
    }
    if (to->isEditable()) {
        to->setEditText(text);
    }
}

} // namespace

MainForm::MainForm(device::Program &program, const WindowServices &services,
                   const MainFormOptions &options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_program(program), m_services(services), m_options(options)
{
    initUiResources();
    setUpMessages(services);
    setUpWindow();
    buildTabs();
    orderTabChain();
    setUpPointer();
    connectParts();
    // The icon is drawn from its SVG at several sizes when the window gets it: after the
    // window's first picture, which does not need it. Windows opened later take it too.
    runAfterFirstPaint(m_tabs, [this] {
        QApplication::setWindowIcon(applicationIcon());
        setWindowIcon(QApplication::windowIcon());
    });

    // Start-up: defaults, the port, the board. The window then opens on the "Main" tab. Every
    // switch word from here on tells whether a board answers.
    m_program.onBoardAnswer([this] { showBoardAnswer(); });
    m_program.startUp({.commandLine = m_options.commandLine});
    showBoardAnswer();

    connect(m_tabs, &TabStrip::pageAboutToShow, this, &MainForm::buildTabContents);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainForm::tabChanged);
    if (m_services.settings) {
        // A window whose place was kept opens there, not centred.
        m_centred = restoreWindowPlace(*this, *m_services.settings, expectedBorder());
    }
}

// Uses the given message sink, or message boxes of the window's own when none is given.
void MainForm::setUpMessages(const WindowServices &services)
{
    if (services.messages) {
        m_messages = services.messages;
    } else {
        m_ownMessages = std::make_unique<MessageBoxSink>();
        m_messages = m_ownMessages.get();
    }
}

// Gives the window its name, title, font and opening size, which is also its smallest.
void MainForm::setUpWindow()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("TQ3301/02/03 Evaluation Software"));
    setFont(msSansSerifFont(8.25));
    const QSize opening = openingSurfaceSize(logicalDpi(this));
    setMinimumSize(opening);
    resize(opening);
}

// The window manager's frame the window has, or, before it has one, a generous guess: a title
// bar above and a few pixels on the other sides.
QMargins MainForm::expectedBorder() const
{
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    if (frame != inside) {
        return QMargins(inside.left() - frame.left(), inside.top() - frame.top(),
                        frame.right() - inside.right(), frame.bottom() - inside.bottom());
    }
    constexpr int kEdge = 4;
    return QMargins(kEdge, style()->pixelMetric(QStyle::PM_TitleBarHeight) + kEdge, kEdge, kEdge);
}

MainForm::~MainForm()
{
    m_program.onBoardAnswer({});
    if (m_setupDialog) {
        delete m_setupDialog.data();
    }
}

QLabel *MainForm::noBoardLine(int index) const
{
    return (index >= 0 && index < 3) ? m_noBoardLines[index] : nullptr;
}

void MainForm::showBoardAnswer()
{
    // The red line says why no board answers, or that the chip does not drive its line.
    const QString line = QString::fromStdString(m_program.notice());
    for (QLabel *label : m_noBoardLines) {
        label->setText(line);
        label->setToolTip(line);
        label->setVisible(!line.isEmpty());
    }
    const QString notice = QString::fromStdString(m_program.boardNotice());
    if (notice.isEmpty()) {
        m_boardLabel->setText(QString::fromStdString(m_program.boardLocation()));
        m_boardLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        placeTwips(m_boardLabel, kBoardLabelLeft, kBoardLabelTop, boardLabelWidth(),
                   kBoardLabelHeight);
        setLabelColour(m_boardLabel, kBoardGrey);
    } else {
        // The notice keeps its last line where the board's name stands and wraps upwards into
        // the free space under "Version:".
        m_boardLabel->setText(notice);
        m_boardLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        placeTwips(m_boardLabel, kBoardLabelLeft, 3840, boardLabelWidth(), 1155);
        setLabelColour(m_boardLabel, kDeviceRed);
    }
}

AboutWindow *MainForm::aboutWindow() const
{
    return m_about.data();
}

SetupDialog *MainForm::setupDialog() const
{
    return m_setupDialog.data();
}

QWidget *MainForm::tabCanvas(int index)
{
    if (index < 0 || index >= 3) {
        return nullptr;
    }
    buildTabContents(index);
    return m_pages[index]->canvas();
}

QComboBox *MainForm::deviceBox()
{
    ensureRegisterTab();
    return m_deviceBox;
}

QComboBox *MainForm::visualDeviceBox()
{
    ensureVisualTab();
    return m_visualDeviceBox;
}

QLabel *MainForm::deviceLabel()
{
    ensureRegisterTab();
    return m_deviceLabel;
}

QLabel *MainForm::visualDeviceLabel()
{
    ensureVisualTab();
    return m_visualDeviceLabel;
}

QPushButton *MainForm::setupButton()
{
    ensureVisualTab();
    return m_setupButton;
}

RegisterView &MainForm::registerView()
{
    ensureRegisterTab();
    return *m_registerView;
}

VisualDisplay &MainForm::visualDisplay()
{
    ensureVisualTab();
    return *m_visual;
}

LogPanel *MainForm::logPanel()
{
    ensureVisualTab();
    return m_logPanel;
}

void MainForm::watchPointer(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        auto *widget = static_cast<QWidget *>(watched);
        bool freeSurface = true;
        for (TabPage *page : m_pages) {
            if (widget == page->canvas()) {
                // Only the canvas itself, not a control on it that passed the movement on.
                const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
                freeSurface = widget->childAt(pos) == nullptr;
            }
        }
        if (freeSurface) {
            showArrowPointer();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::showArrowPointer()
{
    setCursor(Qt::ArrowCursor);
}

void MainForm::showHandPointer()
{
    setCursor(handCursor());
}

void MainForm::selectDeviceFromBox()
{
    ensureRegisterTab();
    m_deviceChoice->selectByName(m_deviceBox->currentText());
}

void MainForm::showDevice(const device::DeviceInfo &device)
{
    ensureRegisterTab();
    ensureVisualTab();
    m_deviceLabel->setText(fromView(device.name));
    m_registerView->showEntriesForDevice(device);
    m_visualDeviceLabel->setText(m_deviceLabel->text());
}

void MainForm::deviceChosen()
{
    ensureRegisterTab();
    ensureVisualTab();
    selectDeviceFromBox();
    // Routed first, so that both temperature reads come from the device just chosen.
    m_program.sendSwitchWord();
    m_registerView->selectRegister(1);
    m_registerView->selectRegister(1);
    m_registerView->clearEntries();
    copyComboText(m_visualDeviceBox, m_deviceBox->currentText());
    m_visual->clearMultiTraceChart();
}

void MainForm::visualDeviceChosen()
{
    ensureRegisterTab();
    ensureVisualTab();
    copyComboText(m_deviceBox, m_visualDeviceBox->currentText());
    deviceChosen();
    m_visual->setUpForSelectedDevice();
}

void MainForm::tabChanged(int index)
{
    buildTabContents(index);
    switch (index) {
    case 1: {
        // A Visual Display not built yet has no timer running.
        if (m_visual != nullptr && !m_logPanel->dataLog().logging()) {
            m_visual->visualTimer().stop();
        }
        const device::DeviceInfo *before = m_deviceChoice->current();
        selectDeviceFromBox();
        // A device name typed into the box takes effect here; route the board to it before
        // anything is read, so no read goes to one device through another's routing.
        if (m_deviceChoice->current() != before) {
            m_program.sendSwitchWord();
        }
        m_registerView->selectRegister(1);
        m_registerView->setEntryColour(1, kOpenedYellow);
        break;
    }
    case 2:
        if (m_visual->isActive()) {
            m_visual->visualTimer().start();
        }
        m_visual->showTemperatureAndLimit();
        m_visual->setUpForSelectedDevice();
        break;
    default:
        break;
    }
}

bool MainForm::startScpi(std::string *error)
{
    if (!m_options.scpi || m_scpi != nullptr) {
        return true;
    }
    auto *host = new ScpiHost(*this, m_program, m_options.scpi->identity);
    if (!host->listen(m_options.scpi->address, error)) {
        delete host;
        // The address first, then the system's reason on the line below, so both fit.
        const QString address = QString::fromStdString(m_options.scpi->address.text());
        QString reason = QString::fromStdString(*error);
        const QString said = QStringLiteral("cannot listen on %1: ").arg(address);
        if (reason.startsWith(said)) {
            reason.remove(0, said.size());
        }
        m_scpiLabel->setWordWrap(true);
        placeTwips(m_scpiLabel, kBoardLabelLeft, 480, kBoardLabelWidth, 2 * kBoardLabelHeight);
        showFittingText(m_scpiLabel,
                        QStringLiteral("No SCPI server on %1:\n%2").arg(address, reason));
        m_scpiLabel->setAccessibleDescription(
            QStringLiteral("No SCPI server on %1: %2").arg(address, reason));
        setLabelColour(m_scpiLabel, kDeviceRed);
        m_scpiLabel->show();
        return false;
    }
    m_scpi = host;
    const auto showClients = [this] { m_scpiLabel->setText(m_scpi->statusText()); };
    connect(m_scpi, &ScpiHost::clientsChanged, this, showClients);
    showClients();
    m_scpiLabel->show();
    return true;
}

void MainForm::chooseDeviceRemotely(const device::DeviceInfo &device)
{
    ensureRegisterTab();
    ensureVisualTab();
    const QString name = fromView(device.name);
    if (m_tabs->currentIndex() == 2) {
        copyComboText(m_visualDeviceBox, name);
        visualDeviceChosen();
    } else {
        copyComboText(m_deviceBox, name);
        deviceChosen();
    }
}

void MainForm::showRemoteChange()
{
    ensureRegisterTab();
    ensureVisualTab();
    if (m_registerView->selectedRegister() == device::kLimitEntry) {
        m_registerView->showRegister();
    }
    m_visual->showTemperatureAndLimit();
    if (m_setupDialog) {
        m_setupDialog->showState();
    }
}

void MainForm::showRemoteReset()
{
    ensureRegisterTab();
    ensureVisualTab();
    if (const device::DeviceInfo *device = m_deviceChoice->current()) {
        m_deviceChoice->select(*device);
        copyComboText(m_deviceBox, fromView(device->name));
        copyComboText(m_visualDeviceBox, fromView(device->name));
    }
    m_registerView->clearEntries();
    // The Visual Display starts again on the device the reset selected, as a choice made there
    // would; behind another tab it is set up when the tab opens.
    if (m_tabs->currentIndex() == 2) {
        m_visual->setUpForSelectedDevice();
    } else {
        m_visual->clearMultiTraceChart();
    }
    showRemoteChange();
}

void MainForm::openAbout()
{
    if (!m_about) {
        m_about = new AboutWindow(this);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void MainForm::openSetupDialog()
{
    if (!m_setupDialog) {
        m_setupDialog = new SetupDialog(m_program);
        m_setupDialog->setAnchor(this);
    }
    m_setupDialog->show();
    m_setupDialog->raise();
    m_setupDialog->activateWindow();
}

void MainForm::openBench()
{
    if (!m_bench && m_options.benchWindow) {
        m_bench = m_options.benchWindow(this);
        if (m_bench) {
            // A window of its own that closes with this one, never a part of this one's surface.
            m_bench->setWindowFlag(Qt::Window);
            m_bench->adjustSize();
            placeBeside(*m_bench, *this);
        }
    }
    if (!m_bench) {
        return;
    }
    m_bench->show();
    m_bench->raise();
    m_bench->activateWindow();
}

void MainForm::shutDown()
{
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // Nothing may reach the port after the shut-down writes: no command either.
    if (m_scpi) {
        m_scpi->close();
    }
    // A tab never built has no timer to stop.
    if (m_registerView != nullptr) {
        m_registerView->continuousReadTimer().stop();
    }
    if (m_visual != nullptr) {
        m_visual->visualTimer().stop();
        m_logPanel->lineTimer().stop();
    }
    for (QTimer *timer : findChildren<QTimer *>()) {
        timer->stop();
    }
    m_program.shutDown();
    if (m_setupDialog) {
        m_setupDialog->close();
    }
    if (m_about) {
        m_about->close();
    }
    if (m_bench) {
        m_bench->close();
    }
}

void MainForm::closeEvent(QCloseEvent *event)
{
    if (m_services.settings) {
        saveWindowPlace(*this, *m_services.settings);
    }
    shutDown();
    // The windows the charts opened (Statistics, Histogram, a chart in its own window) belong to
    // this window and go with it, so that the program ends when its main window closes.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isWindow() && child->isVisible()) {
            child->close();
        }
    }
    event->accept();
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tabs->setGeometry(rect());
}

void MainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    centreOnScreenOnce(*this, m_centred);
}

} // namespace tq::ui
