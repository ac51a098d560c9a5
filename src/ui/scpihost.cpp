#include "scpihost.h"

#include "mainform.h"

#include "device/devices.h"
#include "device/program.h"
#include "scpi/interpreter.h"
#include "scpi/server.h"

#include <cstdio>

namespace tq::ui {

namespace {

// Steps of the server while the window runs: short, so that a query's round trip stays short.
constexpr int kStepMs = 5;

} // namespace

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
    void setLimit(std::int16_t code) override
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

ScpiHost::ScpiHost(MainForm &form, device::Program &program, const scpi::Identity &identity)
    : QObject(&form), m_instrument(std::make_unique<WindowInstrument>(form, program)),
      m_interpreter(std::make_unique<scpi::Interpreter>(*m_instrument, identity, false)),
      m_server(std::make_unique<scpi::Server>(*m_interpreter, [](const std::string &line) {
          std::fprintf(stderr, "tq330x-eval: %s\n", line.c_str());
      }))
{
    m_server->onClientsChanged([this] { emit clientsChanged(); });
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &ScpiHost::step);
}

ScpiHost::~ScpiHost()
{
    m_server->onClientsChanged({});
}

bool ScpiHost::listen(const scpi::ListenAddress &address, std::string *error)
{
    if (!m_server->listen(address, error)) {
        return false;
    }
    m_timer.start();
    return true;
}

void ScpiHost::step()
{
    m_server->serveOnce(0);
}

void ScpiHost::close()
{
    m_timer.stop();
    m_server->close();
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
