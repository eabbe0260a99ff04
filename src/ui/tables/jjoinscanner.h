#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <atomic>

class QThread;

// The loop join of each file a table shows (the jump from the last samples back to the first),
// measured on a thread of its own: audio is never read, nor a file looked at, on the GUI thread.
// Figures are kept per file, by path, size and time of the last change, for the whole run, so a
// table read again only waits for files that are new or changed.
class JJoinScanner : public QObject {
    Q_OBJECT
public:
    struct stMark {
        bool bClick = false; // heard as a click on every repeat
        double dRatioDb = 0.0; // the jump against the audio's own movement around the join
        double dJumpDbfs = 0.0;
    };
    using Marks = QHash<QString, stMark>;

    explicit JJoinScanner(QObject* pParent = nullptr);
    // Stops the measuring at the next file and waits for its thread.
    ~JJoinScanner() override;
    JJoinScanner(const JJoinScanner&) = delete;
    JJoinScanner& operator=(const JJoinScanner&) = delete;

    // Measures the files; their figures arrive together with measured(). Files that cannot be
    // read get no mark.
    void request(const QStringList& lstPaths);

Q_SIGNALS:
    // On the scanner's own thread: the figures of one request, by path.
    void measured(JJoinScanner::Marks marks);

private:
    QThread* m_pThread = nullptr;
    QObject* m_pWorker = nullptr; // lives on m_pThread
    std::atomic_bool m_bStopping {false};
};
