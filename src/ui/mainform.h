#pragma once

#include "windowservices.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace tq::device {
class Program;
struct DeviceInfo;
} // namespace tq::device
namespace tq::port {
class MessageSink;
}

namespace tq::ui {

class AnchoredPlaces;
class DeviceChoice;
class LogPanel;
class RegisterView;
class ScpiHost;
class TabPage;
class TabStrip;
class VisualDisplay;
class AboutWindow;
class SetupDialog;

// The main window "TQ3301/02/03 Evaluation Software": the tab strip with the "Main",
// "Read/Write" and "Visual Display" tabs, the device selection in either tab's combo box, the
// About window, the setup dialog and the window's pointer. Its creation runs the program's
// start-up; closing it runs the shut-down.
class MainForm : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs the start-up (defaults, port, board); shows nothing yet.
    MainForm(device::Program &program, const WindowServices &services,
             const MainFormOptions &options, QWidget *parent = nullptr);
    ~MainForm() override;

    // Takes the device from the text of the "Read/Write" tab's device box: selectedDevice,
    // labels, register list.
    void selectDeviceFromBox();
    // The device change sequence of a choice in the "Read/Write" tab's device box.
    void deviceChosen();
    // The device change sequence of a choice in the "Visual Display" tab's device box.
    void visualDeviceChosen();
    // The tab-change sequence for the tab now current.
    void tabChanged(int index);
    // Opens the About window, or brings it forward when it is open.
    void openAbout();
    // Opens the setup dialog, or brings it forward when it is open.
    void openSetupDialog();
    // Opens the board's bench window (made at the first call), or brings it forward.
    void openBench();
    // Starts the SCPI server that the options ask for (none asked: true, nothing started);
    // false with the reason in *error, which the "Main" tab shows too.
    bool startScpi(std::string *error);
    // A device chosen by a SCPI client: the device change sequence of the tab shown, as if the
    // device had been chosen in its box.
    void chooseDeviceRemotely(const device::DeviceInfo &device);
    // Shows a limit, board option or settle count changed by a SCPI client on every tab.
    void showRemoteChange();
    // Shows the start-up state after a SCPI client's *RST.
    void showRemoteReset();
    // The SCPI server while one runs; null otherwise.
    ScpiHost *scpiHost() const { return m_scpi; }
    // The "Main" tab's line about the SCPI server; hidden when the window serves none.
    QLabel *scpiLabel() const { return m_scpiLabel; }

    // The window's pointer becomes the default arrow.
    void showArrowPointer();
    // The window's pointer becomes the hand.
    void showHandPointer();

    // The tab strip of the window's three tabs.
    TabStrip *tabs() const { return m_tabs; }
    // The canvas of a tab (0..2), in tab-strip coordinates, with the tab's controls built.
    QWidget *tabCanvas(int index);
    // The device box of the "Read/Write" tab, in which a name can also be typed.
    QComboBox *deviceBox();
    // The device box of the "Visual Display" tab.
    QComboBox *visualDeviceBox();
    // The selected device's name on the "Read/Write" tab.
    QLabel *deviceLabel();
    // The selected device's name on the "Visual Display" tab.
    QLabel *visualDeviceLabel();
    // The label that names the board in use, or says why no board answers.
    QLabel *boardLabel() const { return m_boardLabel; }
    // The red line of a tab (0..2) that says why no board answers; hidden while one answers.
    QLabel *noBoardLine(int index) const;
    // Shows whether a board answers, on every tab and in the board label.
    void showBoardAnswer();
    // The "About" button of the "Main" tab.
    QPushButton *aboutButton() const { return m_aboutButton; }
    // The hidden "Ain Control" button of the "Visual Display" tab, which opens the setup dialog.
    QPushButton *setupButton();
    // The button that opens the board's bench window; null when the board has no bench.
    QPushButton *benchButton() const { return m_benchButton; }
    // The board's bench window once it has been opened.
    QWidget *benchWindow() const { return m_bench.data(); }
    // The "Read/Write" tab's registers, bits and entries, built at the first call.
    RegisterView &registerView();
    // The "Visual Display" tab's charts and gauges, built at the first call.
    VisualDisplay &visualDisplay();
    // The "Visual Display" tab's log panel, built at the first call.
    LogPanel *logPanel();
    // The About window while it is open.
    AboutWindow *aboutWindow() const;
    // The setup dialog while it exists.
    SetupDialog *setupDialog() const;
    // True once the shut-down has run.
    bool hasShutDown() const { return m_shutDown; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Uses the given message sink, or message boxes of the window's own when none is given.
    void setUpMessages(const WindowServices &services);
    // Gives the window its name, title, font and opening size, which is also its smallest.
    void setUpWindow();
    // The window manager's frame around the window, or the best guess before it has one.
    QMargins expectedBorder() const;
    // Builds the tab strip with its three tabs and the "Main" tab's contents, and opens it on
    // the first.
    void buildTabs();
    // Builds the contents of the tab about to open, when it has none yet.
    void buildTabContents(int index);
    // Builds the "Read/Write" tab's contents when they are not built yet.
    void ensureRegisterTab();
    // Builds the "Visual Display" tab's contents when they are not built yet.
    void ensureVisualTab();
    // The arrow pointer over the listed labels on canvas.
    void watchArrowLabels(QWidget *canvas);
    // The hand pointer at start, the arrow over the tab strip's free surface and a few labels.
    void setUpPointer();
    // Connects the device choice and the "Main" tab's buttons to what they do.
    void connectParts();
    // Puts every control built so far in the Tab chain in reading order, tab by tab.
    void orderTabChain();
    void buildMainTab(TabPage *page);
    void buildReadWriteTab(TabPage *page);
    void buildVisualTab(TabPage *page);
    void buildNoBoardLine(TabPage *page, int index);
    int boardLabelWidth() const;
    void watchPointer(QWidget *widget);
    void shutDown();
    // Shows a device just selected: its name on both tabs, its entries in the register list.
    void showDevice(const device::DeviceInfo &device);

    device::Program &m_program;
    std::unique_ptr<port::MessageSink> m_ownMessages;
    port::MessageSink *m_messages = nullptr;
    WindowServices m_services;
    MainFormOptions m_options;

    TabStrip *m_tabs = nullptr;
    TabPage *m_pages[3] = {};
    AnchoredPlaces *m_places[3] = {};
    QComboBox *m_deviceBox = nullptr;
    QComboBox *m_visualDeviceBox = nullptr;
    QLabel *m_deviceLabel = nullptr;
    QLabel *m_visualDeviceLabel = nullptr;
    QLabel *m_boardLabel = nullptr;
    QLabel *m_noBoardLines[3] = {};
    QPushButton *m_aboutButton = nullptr;
    QPushButton *m_setupButton = nullptr;
    QPushButton *m_benchButton = nullptr;
    DeviceChoice *m_deviceChoice = nullptr;
    RegisterView *m_registerView = nullptr;
    VisualDisplay *m_visual = nullptr;
    LogPanel *m_logPanel = nullptr;
    ScpiHost *m_scpi = nullptr;
    QLabel *m_scpiLabel = nullptr;
    QPointer<AboutWindow> m_about;
    QPointer<SetupDialog> m_setupDialog;
    QPointer<QWidget> m_bench;
    bool m_centred = false;
    bool m_shutDown = false;
};

} // namespace tq::ui
