#include "ui/appsetup.h"
#include "ui/messageboxsink.h"

#include "port/messagesink.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using tq::port::Message;
using tq::port::MessageIcon;

// A display name of its own would make Qt append " — <name>" to the title of every window on
// X11 and Wayland; without one, Qt reports the application name in its place and appends
// nothing.
TEST(ApplicationSetUp, NamesTheApplicationAndSetsNoDisplayName)
{
    tq::ui::setUpApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "tq330x-eval");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(QGuiApplication::desktopFileName(), "tq330x-eval");
}

struct TitleCase {
    const char *name;
    const char *title;    // the message's own title
    const char *expected; // the box's window title
};

void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageBoxTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(MessageBoxTitle, IsTheMessagesOwnOrTheApplicationTitle)
{
    tq::ui::setUpApplication();
    QString shownTitle;
    QString shownText;
    // The box is modal: read it and close it from the event loop it runs.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shownTitle = box->windowTitle();
                shownText = box->text();
                box->accept();
            }
        }
    });
    poll.start();
    tq::ui::MessageBoxSink sink;
    sink.show(Message{"first\rsecond", GetParam().title, MessageIcon::Information});
    EXPECT_EQ(shownTitle, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(shownText, "first\nsecond");
}

INSTANTIATE_TEST_SUITE_P(
    Sink, MessageBoxTitle,
    ::testing::Values(TitleCase{"Untitled", "", "TQ3301/02/03  Evaluation Software"},
                      TitleCase{"ShowStatus", "Show Status", "Show Status"},
                      TitleCase{"LogError", "Error", "Error"}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return info.param.name; });

} // namespace
