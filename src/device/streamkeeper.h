#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Bytes received in order, kept on a thread of its own: written to their file (the disk told to
// start writing each stretch as it is complete) and hashed with SHA-256. A transfer that keeps
// what it receives does neither between its exchanges with the pedal.
class StreamKeeper {
public:
    // Without a file the bytes are only hashed; a file is created (emptied) now.
    explicit StreamKeeper(const QString& strFile = QString());
    ~StreamKeeper();
    StreamKeeper(const StreamKeeper&) = delete;
    StreamKeeper& operator=(const StreamKeeper&) = delete;

    // False when the file could not be created; nothing is kept then.
    bool isOpen() const { return m_bOpen; }
    void add(const char* pData, qsizetype iCount);
    // False as soon as the file refused bytes: a transfer can stop at once.
    bool ok() const { return m_bOpen && !m_bFailed.load(std::memory_order_relaxed); }
    // Waits for the bytes handed over so far and closes the file; false when the file did not
    // take them all. Nothing may be added after it.
    bool finish();
    // The bytes' SHA-256 in lower-case hex, once finished.
    const QString& digest() const { return m_strDigest; }

private:
    void run();
    void hand(QByteArray chunk);
    bool keep(const QByteArray& chunk);

    static constexpr qsizetype kChunk = 256 * 1024; // fewer wake-ups than one per block
    static constexpr qint64 kSyncStretch = 1024 * 1024;
    QFile m_file; // used by the thread alone until it has ended
    bool m_bKeepFile = false;
    bool m_bOpen = true;
    qint64 m_iWritten = 0;
    qint64 m_iSynced = 0;
    QByteArray m_pending;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_chunks; // guarded by m_mutex
    bool m_bEnd = false; // guarded by m_mutex
    std::atomic<bool> m_bFailed {false};
    QString m_strDigest; // written by the thread, read after join
    std::thread m_thread; // last: started once everything above is ready
};
