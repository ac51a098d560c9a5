#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace tq::ui {

// Turns POSIX signals (SIGINT, SIGTERM) into a Qt signal on the user-interface thread. The
// handler only writes the signal number to a pipe; the event loop reads it and emits
// signalled(), so the window can close as its close box does. One watcher at a time.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // Installs handlers for each of signalNumbers.
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    // Restores the default handling of the signals and closes the pipe.
    ~SignalWatcher() override;

    // True when the handlers are in place.
    bool isActive() const { return m_active; }

signals:
    // One of the watched signals arrived.
    void signalled(int signalNumber);

private:
    void readPipe();

    std::vector<int> m_signals;
    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};

} // namespace tq::ui
