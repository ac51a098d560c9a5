#include "mainform.h"

#include "aboutwindow.h"
#include "afterpaint.h"
#include "anchoredplaces.h"
#include "artwork.h"
#include "bevelpanel.h"
#include "devicechoice.h"
#include "labels.h"
#include "logpanel.h"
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

using widgets::msSansSerifFont;
using widgets::setLabelColour;

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels over which mouse movement brings back the default arrow.
const char *const kArrowLabels[] = {"Label1",  "Label7",  "Label8",  "Label9", "Label10",
                                    "Label11", "Label12", "Label13", "Label15"};

const QColor kTitleGreen(0, 64, 0);
const QColor kDeviceRed(192, 0, 0);
const QColor kBoardGrey(96, 96, 96);

// The board label's place on the "Main" tab, twips; it gives up its right part to the bench
// button when there is one.
constexpr int kBoardLabelLeft = 3840;
constexpr int kBoardLabelTop = 4740;
constexpr int kBoardLabelHeight = 255;
constexpr int kBoardLabelWidth = 3855;
constexpr int kBoardLabelWidthBesideBench = 2040;

// Swallows the wheel events of a closed device box: Qt would step through its items and raise
// activated, as if a device had been chosen from the list.
class NoWheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Wheel || QObject::eventFilter(watched, event);
    }
};

// A drop-down device box. Only a choice from its list (the activated signal) starts anything;
// the wheel does not. With typed, its text can also be typed, and typing, Enter and leaving the
// box start nothing either; without, it takes no typing: a text there that chose nothing would
// only mislead.
QComboBox *makeDeviceCombo(QWidget *parent, const QString &name, bool typed)
{
    auto *combo = new QComboBox(parent);
    combo->installEventFilter(new NoWheelFilter(combo));
    combo->setObjectName(name);
    combo->setAccessibleName(QStringLiteral("Device"));
    combo->setEditable(typed);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const device::DeviceInfo &device : device::deviceTable()) {
        combo->addItem(fromView(device.name));
    }
    const QString start = fromView(device::startDevice().name);
    combo->setCurrentIndex(combo->findText(start));
    if (typed) {
        combo->setCompleter(nullptr);
        combo->setEditText(start);
        // The box would otherwise take a typed name that matches an item as a choice when
        // editing finishes (Enter or leaving the box).
        QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    }
    return combo;
}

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
    if (m_options.engineering) {
        showEngineeringButtons();
    }

    // Start-up: defaults, the port, the board. The window then opens on the "Main" tab. Every
    // switch word from here on tells whether a board answers.
    m_program.onBoardAnswer([this] { showBoardAnswer(); });
    m_program.startUp({.commandLine = m_options.commandLine});
    showBoardAnswer();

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

// Builds the tab strip with its three tabs and their contents, and opens it on the first.
void MainForm::buildTabs()
{
    m_tabs = new TabStrip(this);
    m_tabs->setObjectName(QStringLiteral("Main_Form_Tab"));
    placeTwips(m_tabs, 0, 0, kSurfaceWidthTwips, kSurfaceHeightTwips);
    m_tabs->bar()->setAccessibleName(QStringLiteral("Tabs"));
    const char *const captions[] = {"Main", "Read/Write", "Visual Display"};
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new TabPage(m_tabs);
        m_pages[i]->setObjectName(QStringLiteral("tabPage%1").arg(i));
        m_tabs->addTab(m_pages[i], QString::fromLatin1(captions[i]));
    }
    buildMainTab(m_pages[0]);
    buildReadWriteTab(m_pages[1]);
    buildVisualTab(m_pages[2]);
    for (int i = 0; i < 3; ++i) {
        buildNoBoardLine(m_pages[i], i);
    }
    // Grown beyond its opening size, the window gives the room to the register area and to
    // the Visual Display's charts and gauges (which place themselves); the red line stays at
    // the bottom, as wide as the window.
    const QSize opening = openingSurfaceSize(logicalDpi(this));
    for (int i = 0; i < 3; ++i) {
        auto *places = new AnchoredPlaces(m_pages[i]->canvas(), opening);
        places->follow(m_noBoardLines[i], {Follow::Grow, Follow::Move});
        if (i == 1) {
            m_registerView->followGrowth(*places);
        }
    }
    m_tabs->setCurrentIndex(0);
}

// The window's pointer: the hand at start, the arrow once the mouse moves over the tab strip's
// free surface or one of a few labels.
void MainForm::setUpPointer()
{
    setCursor(handCursor());
    watchPointer(m_tabs->bar());
    for (TabPage *page : m_pages) {
        watchPointer(page->canvas());
    }
    for (const char *name : kArrowLabels) {
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name))) {
            watchPointer(label);
        }
    }
    connect(m_visual, &VisualDisplay::pointerOverGauge, this, &MainForm::showHandPointer);
    connect(m_visual, &VisualDisplay::pointerAway, this, &MainForm::showArrowPointer);
}

// Connects the log, the device choice and the buttons to what they do.
void MainForm::connectParts()
{
    // A log's lines need fresh readings whichever tab is shown: the visual display's timer runs
    // while a log does, and stops at its end when the "Read/Write" tab is shown.
    connect(m_logPanel, &LogPanel::loggingChanged, this, [this](bool logging) {
        if (logging && !m_visual->visualTimer().isActive()) {
            m_visual->visualTimer().start();
        } else if (!logging && m_tabs->currentIndex() == 1) {
            m_visual->visualTimer().stop();
        }
    });
    m_deviceChoice = new DeviceChoice(m_program, this);
    connect(m_deviceChoice, &DeviceChoice::selected, this, &MainForm::showDevice);
    connect(m_deviceBox, &QComboBox::activated, this, &MainForm::deviceChosen);
    connect(m_visualDeviceBox, &QComboBox::activated, this, &MainForm::visualDeviceChosen);
    connect(m_aboutButton, &QPushButton::clicked, this, &MainForm::openAbout);
    connect(m_setupButton, &QPushButton::clicked, this, &MainForm::openSetupDialog);
    connect(m_registerView->setupButton(), &QPushButton::clicked, this, &MainForm::openSetupDialog);
}

// Shows the buttons that only the engineering mode offers.
void MainForm::showEngineeringButtons()
{
    m_setupButton->show();
    m_registerView->setupButton()->show();
    if (QPushButton *easySetup = m_visual->easySetupButton()) {
        easySetup->show();
    }
}

// Puts every control in the Tab chain in reading order, tab by tab: left to right and top to
// bottom, the controls of a panel (or a column) together. Tab passes by what is hidden, on
// another tab, disabled or takes no focus now (the write buttons while a channel is chosen); of
// a row of digits or the register list only the one member that is its stop takes Tab.
void MainForm::orderTabChain()
{
    std::vector<QWidget *> chain{m_tabs->bar()};
    const auto add = [&chain](std::initializer_list<QWidget *> controls) {
        chain.insert(chain.end(), controls);
    };
    // "Main": the buttons along the bottom.
    if (m_benchButton != nullptr) {
        chain.push_back(m_benchButton);
    }
    chain.push_back(m_aboutButton);

    // "Read/Write": the digit row and the continuous reading, then the entries, each box with
    // its button; below them the device box, then the register list and its button.
    const RegisterView &view = *m_registerView;
    for (int k : {7, 6, 5, 4, 3, 2, 1, 0, 9, 8}) {
        chain.push_back(view.bitDigit(k));
    }
    add({view.continuousButton(), view.hexEntryBox(), view.hexEntryButton(), view.decimalEntryBox(),
         view.decimalEntryButton(), m_deviceBox});
    for (int i = 0; i < device::kRegisterEntries; ++i) {
        chain.push_back(view.entry(i));
    }
    chain.push_back(view.setupButton());

    // "Visual Display", column by column: the limit gauge; the device box, the log panel and
    // the buttons under it; the chart.
    add({m_visual->limitsGauge(), m_visualDeviceBox, m_logPanel->intervalBox(),
         m_logPanel->loggingButton(), m_logPanel->makeLogButton(), m_setupButton,
         m_visual->easySetupButton(), m_visual->temperatureChart(), m_visual->inputsChart()});

    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

MainForm::~MainForm()
{
    m_program.onBoardAnswer({});
    if (m_setupDialog) {
        delete m_setupDialog.data();
    }
}

void MainForm::buildMainTab(TabPage *page)
{
    QWidget *canvas = page->canvas();

    // The board's picture is drawn on the second core while the rest of the window is built.
    auto *picture = new PictureLabel(canvas);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setFrameShape(QFrame::Box);
    picture->setLineWidth(1);
    placeTwips(picture, 480, 960, 3015, 4035);
    picture->renderPicture(QStringLiteral(":/tq330x/board.svg"), picture->contentsRect().size());

    const LabelStyle title{msSansSerifFont(24, true), kTitleGreen, Qt::AlignCenter};
    makeLabel(canvas, QStringLiteral("Label4"), QStringLiteral("TQ3301/02/03"), title, 3840, 1080,
              5415, 615);
    makeLabel(canvas, QStringLiteral("Label1"), QStringLiteral("Evaluation"), title, 3840, 1740,
              5415, 615);
    makeLabel(canvas, QStringLiteral("Label2"), QStringLiteral("Software"), title, 3840, 2400, 5415,
              615);
    makeLabel(
        canvas, QStringLiteral("Label5"), QStringLiteral("Version:"),
        LabelStyle{msSansSerifFont(13.5, true), kTitleGreen, Qt::AlignRight | Qt::AlignVCenter},
        4800, 3360, 1695, 375);
    makeLabel(canvas, QStringLiteral("Label6"),
              QString::fromUtf8(text::kVersion.data(), text::kVersion.size()),
              LabelStyle{msSansSerifFont(13.5), kTitleGreen, Qt::AlignLeft | Qt::AlignVCenter},
              6600, 3360, 1095, 375);

    m_boardLabel = makeLabel(
        canvas, QStringLiteral("lblBoard"), QString(),
        LabelStyle{msSansSerifFont(8.25), kBoardGrey, Qt::AlignLeft | Qt::AlignVCenter, true},
        kBoardLabelLeft, kBoardLabelTop, boardLabelWidth(), kBoardLabelHeight);
    m_boardLabel->setToolTip(QStringLiteral("The board this program drives"));
    if (m_options.benchWindow) {
        m_benchButton = new QPushButton(QStringLiteral("Simulated board…"), canvas);
        m_benchButton->setObjectName(QStringLiteral("cmdBench"));
        m_benchButton->setAccessibleName(QStringLiteral("Simulated board"));
        m_benchButton->setToolTip(
            QStringLiteral("Set the simulated board's temperature, inputs and faults"));
        placeTwips(m_benchButton, 6000, 4680, 1800, 375);
        connect(m_benchButton, &QPushButton::clicked, this, &MainForm::openBench);
    }

    m_scpiLabel = makeLabel(
        canvas, QStringLiteral("lblScpi"), QString(),
        LabelStyle{msSansSerifFont(8.25, true), kTitleGreen, Qt::AlignLeft | Qt::AlignVCenter},
        kBoardLabelLeft, 480, kBoardLabelWidth, kBoardLabelHeight);
    m_scpiLabel->hide();

    m_aboutButton = new QPushButton(QStringLiteral("About"), canvas);
    m_aboutButton->setObjectName(QStringLiteral("Command3"));
    m_aboutButton->setAccessibleName(QStringLiteral("About"));
    placeTwips(m_aboutButton, 7920, 4680, 1335, 375);
}

void MainForm::buildReadWriteTab(TabPage *page)
{
    QWidget *canvas = page->canvas();
    m_registerView = new RegisterView(m_program, *m_messages, canvas, this);

    auto *panel = new BevelPanel(QStringLiteral("Device"), canvas);
    panel->setObjectName(QStringLiteral("SSPanel9"));
    panel->setCaptionFont(msSansSerifFont(8.25, true));
    placeTwips(panel, 240, 3480, 4335, 1815);

    makeLabel(panel, QStringLiteral("lblAddress"), QStringLiteral("Devices"),
              LabelStyle{msSansSerifFont(8.25, true), QColor()}, 480, 600, 1095, 255);
    m_deviceBox = makeDeviceCombo(panel, QStringLiteral("cmbAddress"), true);
    placeTwips(m_deviceBox, 480, 900, 1335, 315);
    makeLabel(panel, QStringLiteral("Label9"), QStringLiteral("Selected Device:"),
              LabelStyle{msSansSerifFont(9.75, true), QColor()}, 2160, 600, 1935, 255);
    m_deviceLabel =
        makeLabel(panel, QStringLiteral("lblDevice"), fromView(device::startDevice().name),
                  LabelStyle{msSansSerifFont(12, true), kDeviceRed}, 2160, 900, 1455, 315);
}

void MainForm::buildVisualTab(TabPage *page)
{
    QWidget *canvas = page->canvas();
    makeLabel(canvas, QStringLiteral("Label12"), QStringLiteral("Selected Device:"),
              LabelStyle{msSansSerifFont(12, true), QColor(0, 0, 255)}, 240, 480, 2055, 255);
    m_visualDeviceLabel =
        makeLabel(canvas, QStringLiteral("lblTemp"), fromView(device::startDevice().name),
                  LabelStyle{msSansSerifFont(12, true), kDeviceRed}, 2400, 480, 975, 255);
    makeLabel(canvas, QStringLiteral("Label13"), QStringLiteral("Devices"),
              LabelStyle{msSansSerifFont(8.25, true), QColor()}, 1920, 960, 855, 255);
    m_visualDeviceBox = makeDeviceCombo(canvas, QStringLiteral("cmbVisAddress"), false);
    placeTwips(m_visualDeviceBox, 1920, 1200, 1215, 315);

    m_setupButton = new QPushButton(QStringLiteral("Ain Control"), canvas);
    m_setupButton->setObjectName(QStringLiteral("cmdControl"));
    m_setupButton->setAccessibleName(QStringLiteral("Ain Control"));
    m_setupButton->setFont(msSansSerifFont(8.25, true));
    placeTwips(m_setupButton, 1800, 4440, 1455, 375);
    m_setupButton->hide();

    m_visual = new VisualDisplay(m_program, canvas, this);

    m_logPanel = new LogPanel(
        m_program, LogPanel::Services{m_services.logClock, m_services.logFileDialog, m_messages},
        canvas);
    m_logPanel->setObjectName(QStringLiteral("SSPanel22"));
    placeTwips(m_logPanel, 1680, 1800, 1695, 2295);
}

void MainForm::buildNoBoardLine(TabPage *page, int index)
{
    // Along the bottom of the tab, below every other control of every tab.
    QLabel *line =
        makeLabel(page->canvas(), QStringLiteral("lblNoBoard"), QString(),
                  LabelStyle{msSansSerifFont(8.25, true), kDeviceRed}, 240, 5295, 9135, 210);
    line->hide();
    keepUncovered(*line);
    m_noBoardLines[index] = line;
}

int MainForm::boardLabelWidth() const
{
    return m_options.benchWindow ? kBoardLabelWidthBesideBench : kBoardLabelWidth;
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

QWidget *MainForm::tabCanvas(int index) const
{
    return (index >= 0 && index < 3) ? m_pages[index]->canvas() : nullptr;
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
    m_deviceChoice->selectByName(m_deviceBox->currentText());
}

void MainForm::showDevice(const device::DeviceInfo &device)
{
    m_deviceLabel->setText(fromView(device.name));
    m_registerView->showEntriesForDevice(device);
    m_visualDeviceLabel->setText(m_deviceLabel->text());
}

void MainForm::deviceChosen()
{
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
    copyComboText(m_deviceBox, m_visualDeviceBox->currentText());
    deviceChosen();
    m_visual->setUpForSelectedDevice();
}

void MainForm::tabChanged(int index)
{
    switch (index) {
    case 1: {
        if (!m_logPanel->dataLog().logging()) {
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
    m_registerView->continuousReadTimer().stop();
    m_visual->visualTimer().stop();
    m_logPanel->lineTimer().stop();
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
