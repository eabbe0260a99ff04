/*
 * Hashes a byte stream with SHA-256 on a worker thread started in the constructor. add() gathers
 * bytes into a pending buffer, and each time it reaches kChunk, hand() queues it under the mutex
 * and wakes run(), which hashes the queued chunks in order. result() queues the remainder, sets
 * the end flag, joins the thread and returns the digest. The destructor calls result() if the
 * thread still runs.
 */
#include "device/streamhash.h"

#include "device/sha256.h"

StreamSha256::StreamSha256()
    : m_thread([this] { run(); })
{
    m_pending.reserve(kChunk);
}

StreamSha256::~StreamSha256()
{
    if (m_thread.joinable())
        result();
}

void StreamSha256::add(const char* pData, qsizetype iCount)
{
    m_pending.append(pData, iCount);
    if (m_pending.size() >= kChunk) {
        hand(std::move(m_pending));
        m_pending = QByteArray();
        m_pending.reserve(kChunk);
    }
}

void StreamSha256::hand(QByteArray chunk)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    m_wake.notify_one();
}

void StreamSha256::run()
{
    Sha256 hash;
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The end flag stops the loop only once the queue is empty, so every chunk queued
            // before result() is still hashed.
            m_wake.wait(lock, [this] { return m_bEnd || !m_chunks.empty(); });
            if (m_chunks.empty())
                break; // the end, and everything before it hashed
            chunk = std::move(m_chunks.front());
            m_chunks.pop_front();
        }
        hash.add(chunk);
    }
    m_strDigest = hash.hex();
}

QString StreamSha256::result()
{
    if (m_thread.joinable()) {
        if (!m_pending.isEmpty())
            hand(std::move(m_pending));
        m_pending = QByteArray();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnd = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    return m_strDigest;
}
