// The window's log in the readings type: chosen by the log file dialog's filter, written across a
// device change and a board that goes away, and read by pandas (Debian's python3-pandas) as it is.

#include "windowfixture.h"

#include "log/datalog.h"
#include "log/readingsfile.h"
#include "ui/logpanel.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace tq::ui::test {
namespace {

class ReadingsLogTest : public WindowTest {
protected:
    testsupport::TempDir dir;
};

TEST_F(ReadingsLogTest, PandasReadsTheWindowsLogAcrossADeviceChangeAndAnAbsentBoard)
{
    start();
    openTab(2);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3302"));
    LogPanel &panel = *form().logPanel();
    panel.intervalBox()->setText(QStringLiteral("0.25"));
    const std::string path = dir.file("window.csv");
    logDialog().answers.push_back(
        LogFileChoice(QString::fromStdString(path), log::FileType::Readings));
    click(panel.makeLogButton());
    ASSERT_TRUE(panel.dataLog().logging());
    EXPECT_EQ(panel.dataLog().fileType(), log::FileType::Readings);

    runTimers(2.0);
    chooseFromList(form().visualDeviceBox(), QStringLiteral("TQ3303"));
    runTimers(2.0);
    const double gone = logClock().unixSeconds();
    simulatedPort().setConnector(sim::SimulatedPort::Connector::Empty);
    runTimers(2.0);
    click(panel.loggingButton());

    const std::string text = testsupport::readFile(path);
    ASSERT_EQ(text.rfind(std::string(log::kReadingsHeader) + "\r\n", 0), 0u) << text;
    const std::string command = std::string(TQ_SYSTEM_PYTHON) + " '" + TQ_READINGS_CHECK + "' '" +
                                path + "' TQ3302,TQ3303 " + std::to_string(gone);
    EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << text;
}

// The filter chosen decides the type: a name alone (the classic filter) makes a classic log.
TEST_F(ReadingsLogTest, TheClassicFilterStaysTheDefault)
{
    start();
    const std::string path = dir.file("classic.csv");
    logDialog().answers.push_back(QString::fromStdString(path));
    click(form().logPanel()->makeLogButton());
    EXPECT_EQ(form().logPanel()->dataLog().fileType(), log::FileType::Classic);
    EXPECT_EQ(testsupport::readFile(path).rfind("\r\nTQ3301 Log File\r\n", 0), 0u);
}

} // namespace
} // namespace tq::ui::test
