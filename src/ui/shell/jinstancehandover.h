#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// The running instance's door for later starts: a local socket, per user, in a folder only the
// user can enter. A second start that finds the single-instance lock taken hands its files over
// (absolute paths) and ends; the running window raises itself and imports them.
class JInstanceHandover : public QObject {
    Q_OBJECT
public:
    explicit JInstanceHandover(QObject* pParent = nullptr);
    ~JInstanceHandover() override;

    // The socket's path: the user's runtime folder when there is one, else the lock folder.
    static QString socketPath();

    // Starts listening. The caller holds the single-instance lock, so a socket file left by a
    // crashed run is no one else's and is removed first.
    bool listen();
    bool isListening() const;

    // The second start's side: hands `lstFiles` (absolute paths; may be empty, which only raises
    // the window) to the running instance. False when nothing answered within `iTimeoutMs`.
    static bool handOver(const QStringList& lstFiles, int iTimeoutMs = 5000);

    // Command-line arguments as absolute paths (a file manager may also pass file:// addresses);
    // options are left out.
    static QStringList filesFromArguments(const QStringList& lstArguments);

Q_SIGNALS:
    // A later start handed these files over (absolute paths; empty: just come to the front).
    void filesReceived(QStringList lstFiles);

private:
    void onNewConnection();

    QLocalServer* m_pServer = nullptr;
};
