#include "scpihost.h"

#include "mainform.h"

#include "device/devices.h"
#include "device/program.h"
#include "scpi/interpreter.h"
#include "scpi/server.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>

namespace tq::ui {

// The window's program as the commands see it: each change goes through the window, so that
// every tab follows it.
class ScpiHost::WindowInstrument : public scpi::Instrument {
public:
    WindowInstrument(MainForm &form, device::Program &program)
        : scpi::Instrument(program, {.settleCount = device::kDefaultSettleCount}), m_form(form)
    {}

    void chooseDevice(const device::DeviceInfo &device) override
    {
        m_form.chooseDeviceRemotely(device);
    }
    void setLimit(device::LimitCode code) override
    {
        scpi::Instrument::setLimit(code);
        m_form.showRemoteChange();
    }
    void setBoardOptions(std::uint16_t options) override
    {
        scpi::Instrument::setBoardOptions(options);
        m_form.showRemoteChange();
    }
    void setSettleCount(double count) override
    {
        scpi::Instrument::setSettleCount(count);
        m_form.showRemoteChange();
    }
    void reset() override
    {
        scpi::Instrument::reset();
        m_form.showRemoteReset();
    }

private:
    MainForm &m_form;
};

// A socket's notifiers: one for bytes to read, one for room to send (made when first needed).
struct ScpiHost::Notifiers {
    QSocketNotifier *read = nullptr;
    QSocketNotifier *write = nullptr;
};

namespace {

// A notifier turned off and deleted once the loop is back: it may be the one whose signal is
// being handled.
void retire(QSocketNotifier *notifier)
{
    if (notifier != nullptr) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

} // namespace

ScpiHost::ScpiHost(MainForm &form, device::Program &program, const scpi::Identity &identity)
    : QObject(&form), m_instrument(std::make_unique<WindowInstrument>(form, program)),
      m_interpreter(std::make_unique<scpi::Interpreter>(*m_instrument, identity, false)),
      m_server(std::make_unique<scpi::Server>(*m_interpreter, [](const std::string &line) {
          std::fprintf(stderr, "tq330x-eval: %s\n", line.c_str());
      }))
{
    m_server->onClientsChanged([this] { emit clientsChanged(); });
    m_more.setSingleShot(true);
    m_more.setInterval(0);
    connect(&m_more, &QTimer::timeout, this, &ScpiHost::step);
}

ScpiHost::~ScpiHost()
{
    m_server->onClientsChanged({});
    quietSockets();
}

bool ScpiHost::listen(const scpi::ListenAddress &address, std::string *error)
{
    if (!m_server->listen(address, error)) {
        return false;
    }
    m_byHand = false;
    watchSockets();
    return true;
}

void ScpiHost::step()
{
    if (m_stepping) {
        // A command runs a loop of its own (a message box): the sockets wait for the step that
        // runs it to end, rather than wake that loop again and again.
        quietSockets();
        return;
    }
    m_byHand = false;
    m_stepping = true;
    m_server->serveOnce(0);
    m_stepping = false;
    watchSockets();
}

void ScpiHost::serveByHand()
{
    m_byHand = true;
    m_more.stop();
    quietSockets();
}

void ScpiHost::close()
{
    m_more.stop();
    m_server->close();
    for (auto &[id, notifiers] : m_notifiers) {
        retire(notifiers.read);
        retire(notifiers.write);
    }
    m_notifiers.clear();
}

void ScpiHost::watchSockets()
{
    if (m_byHand) {
        return;
    }
    const std::vector<scpi::Server::Watch> watches = m_server->watches();
    for (auto it = m_notifiers.begin(); it != m_notifiers.end();) {
        const bool watched = std::any_of(watches.begin(), watches.end(),
                                         [&](const auto &watch) { return watch.id == it->first; });
        if (watched) {
            ++it;
        } else {
            retire(it->second.read);
            retire(it->second.write);
            it = m_notifiers.erase(it);
        }
    }
    for (const scpi::Server::Watch &watch : watches) {
        Notifiers &notifiers = m_notifiers[watch.id];
        if (notifiers.read == nullptr) {
            notifiers.read = new QSocketNotifier(watch.fd, QSocketNotifier::Read, this);
            connect(notifiers.read, &QSocketNotifier::activated, this, &ScpiHost::step);
        }
        notifiers.read->setEnabled(watch.read);
        if (watch.write && notifiers.write == nullptr) {
            notifiers.write = new QSocketNotifier(watch.fd, QSocketNotifier::Write, this);
            connect(notifiers.write, &QSocketNotifier::activated, this, &ScpiHost::step);
        }
        if (notifiers.write != nullptr) {
            notifiers.write->setEnabled(watch.write);
        }
    }
    if (m_server->hasWork()) {
        m_more.start();
    }
}

void ScpiHost::quietSockets()
{
    for (auto &[id, notifiers] : m_notifiers) {
        for (QSocketNotifier *notifier : {notifiers.read, notifiers.write}) {
            if (notifier != nullptr) {
                notifier->setEnabled(false);
            }
        }
    }
}

QString ScpiHost::statusText() const
{
    const std::size_t clients = m_server->clientCount();
    return QStringLiteral("Serving SCPI on %1: %2 client%3")
        .arg(QString::fromStdString(m_server->address().text()))
        .arg(clients)
        .arg(clients == 1 ? QString() : QStringLiteral("s"));
}

} // namespace tq::ui
