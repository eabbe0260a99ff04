#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// SHA-256 of bytes handed over in order, taken on a thread of its own: a transfer that keeps
// what it receives does not wait for the hash between its exchanges with the pedal.
class StreamSha256 {
public:
    StreamSha256();
    ~StreamSha256();
    StreamSha256(const StreamSha256&) = delete;
    StreamSha256& operator=(const StreamSha256&) = delete;

    void add(const char* pData, qsizetype iCount);
    // Waits for the bytes handed over so far; lower-case hex. Nothing may be added after it.
    QString result();

private:
    void run();
    void hand(QByteArray chunk);

    static constexpr qsizetype kChunk = 256 * 1024; // fewer wake-ups than one per block
    QByteArray m_pending;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_chunks; // guarded by m_mutex
    bool m_bEnd = false; // guarded by m_mutex
    QString m_strDigest; // written by the thread, read after join
    std::thread m_thread;
};
