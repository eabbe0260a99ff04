#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal that started the program, kill)
// close the window as the user would: the library is closed and the run counts as ended in
// order. The handler only writes a byte to a pipe; the window is closed from the event loop.
class JStopSignals : public QObject {
    Q_OBJECT
public:
    explicit JStopSignals(QObject* pParent = nullptr);
    ~JStopSignals() override;

Q_SIGNALS:
    void stopRequested(int iSignal);

private:
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
