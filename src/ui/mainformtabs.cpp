#include "mainform.h"

#include "mainformlook.h"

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

// Builds the window's three tabs: the "Main" tab at once, the others when first needed.
namespace tq::ui {

using namespace look;
using widgets::msSansSerifFont;
using widgets::setLabelColour;

namespace {

// Labels over which mouse movement brings back the default arrow.
const char *const kArrowLabels[] = {"Label1",  "Label7",  "Label8",  "Label9", "Label10",
                                    "Label11", "Label12", "Label13", "Label15"};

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

} // namespace

// Builds the tab strip with its three tabs and the "Main" tab's contents, and opens it on the
// first. The other tabs' contents are built when they are first opened or first needed: the
// window's first picture shows only the "Main" tab.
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
    for (int i = 0; i < 3; ++i) {
        buildNoBoardLine(m_pages[i], i);
    }
    // Grown beyond its opening size, the window gives the room to the register area and to
    // the Visual Display's charts and gauges (which place themselves); the red line stays at
    // the bottom, as wide as the window.
    const QSize opening = openingSurfaceSize(logicalDpi(this));
    for (int i = 0; i < 3; ++i) {
        m_places[i] = new AnchoredPlaces(m_pages[i]->canvas(), opening);
        m_places[i]->follow(m_noBoardLines[i], {Follow::Grow, Follow::Move});
    }
    m_tabs->setCurrentIndex(0);
}

void MainForm::buildTabContents(int index)
{
    if (index == 1) {
        ensureRegisterTab();
    } else if (index == 2) {
        ensureVisualTab();
    }
}

// The register area follows the window's growth from its opening place, whatever size the
// window has by now; the red line stays above the tab's other controls.
void MainForm::ensureRegisterTab()
{
    if (m_registerView != nullptr) {
        return;
    }
    buildReadWriteTab(m_pages[1]);
    m_registerView->followGrowth(*m_places[1]);
    m_noBoardLines[1]->raise();
    watchArrowLabels(m_pages[1]->canvas());
    connect(m_deviceBox, &QComboBox::activated, this, &MainForm::deviceChosen);
    connect(m_registerView->setupButton(), &QPushButton::clicked, this, &MainForm::openSetupDialog);
    if (m_options.engineering) {
        m_registerView->setupButton()->show();
    }
    orderTabChain();
}

// The charts and gauges place themselves for the canvas's present size; the red line stays
// above the tab's other controls.
void MainForm::ensureVisualTab()
{
    if (m_visual != nullptr) {
        return;
    }
    buildVisualTab(m_pages[2]);
    m_noBoardLines[2]->raise();
    watchArrowLabels(m_pages[2]->canvas());
    connect(m_visual, &VisualDisplay::pointerOverGauge, this, &MainForm::showHandPointer);
    connect(m_visual, &VisualDisplay::pointerAway, this, &MainForm::showArrowPointer);
    // A log's lines need fresh readings whichever tab is shown: the visual display's timer runs
    // while a log does, and stops at its end when the "Read/Write" tab is shown.
    connect(m_logPanel, &LogPanel::loggingChanged, this, [this](bool logging) {
        if (logging && !m_visual->visualTimer().isActive()) {
            m_visual->visualTimer().start();
        } else if (!logging && m_tabs->currentIndex() == 1) {
            m_visual->visualTimer().stop();
        }
    });
    connect(m_visualDeviceBox, &QComboBox::activated, this, &MainForm::visualDeviceChosen);
    connect(m_setupButton, &QPushButton::clicked, this, &MainForm::openSetupDialog);
    if (m_options.engineering) {
        m_setupButton->show();
        if (QPushButton *easySetup = m_visual->easySetupButton()) {
            easySetup->show();
        }
    }
    orderTabChain();
}

void MainForm::watchArrowLabels(QWidget *canvas)
{
    for (const char *name : kArrowLabels) {
        if (auto *label = canvas->findChild<QLabel *>(QString::fromLatin1(name))) {
            watchPointer(label);
        }
    }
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
    watchArrowLabels(m_pages[0]->canvas());
}

// Connects the device choice and the "Main" tab's buttons to what they do; the other tabs'
// controls are connected when they are built.
void MainForm::connectParts()
{
    m_deviceChoice = new DeviceChoice(m_program, this);
    connect(m_deviceChoice, &DeviceChoice::selected, this, &MainForm::showDevice);
    connect(m_aboutButton, &QPushButton::clicked, this, &MainForm::openAbout);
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
    if (m_registerView != nullptr) {
        const RegisterView &view = *m_registerView;
        for (int k : {7, 6, 5, 4, 3, 2, 1, 0, 9, 8}) {
            chain.push_back(view.bitDigit(k));
        }
        add({view.continuousButton(), view.hexEntryBox(), view.hexEntryButton(),
             view.decimalEntryBox(), view.decimalEntryButton(), m_deviceBox});
        for (int i = 0; i < device::kRegisterEntries; ++i) {
            chain.push_back(view.entry(i));
        }
        chain.push_back(view.setupButton());
    }

    // "Visual Display", column by column: the limit gauge; the device box, the log panel and
    // the buttons under it; the chart.
    if (m_visual != nullptr) {
        add({m_visual->limitsGauge(), m_visualDeviceBox, m_logPanel->intervalBox(),
             m_logPanel->loggingButton(), m_logPanel->makeLogButton(), m_setupButton,
             m_visual->easySetupButton(), m_visual->temperatureChart(), m_visual->inputsChart()});
    }

    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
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
} // namespace tq::ui
