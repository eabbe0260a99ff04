/*
 * Writes received bytes to a file and hashes them with SHA-256 on a worker thread. add() batches
 * bytes into kChunk pieces, hand() queues them under the mutex, and run() takes each in order,
 * writes it through keep() and adds it to the hash. A failed write only sets an atomic flag, which
 * callers can poll through ok() during the transfer. finish() queues the rest, joins the thread,
 * closes the file and returns ok().
 */
#include "device/streamkeeper.h"

#include "device/sha256.h"

#include <fcntl.h>

StreamKeeper::StreamKeeper(const QString& strFile)
    : m_file(strFile)
    , m_bKeepFile(!strFile.isEmpty())
{
    if (m_bKeepFile)
        m_bOpen = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    m_pending.reserve(kChunk);
    // Started last in the body, after the file is opened and the buffer reserved, because run()
    // may use both at once.
    m_thread = std::thread([this] { run(); });
}

StreamKeeper::~StreamKeeper()
{
    if (m_thread.joinable())
        finish();
}

void StreamKeeper::add(const char* pData, qsizetype iCount)
{
    m_pending.append(pData, iCount);
    if (m_pending.size() >= kChunk) {
        hand(std::move(m_pending));
        m_pending = QByteArray();
        m_pending.reserve(kChunk);
    }
}

void StreamKeeper::hand(QByteArray chunk)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    m_wake.notify_one();
}

bool StreamKeeper::keep(const QByteArray& chunk)
{
    if (!m_bKeepFile)
        return true;
    // After one failed write, no later chunk is written, but hashing goes on.
    if (!m_bOpen || m_bFailed.load(std::memory_order_relaxed) || m_file.write(chunk) != chunk.size())
        return false;
    m_iWritten += chunk.size();
    // The disk starts on what has arrived while the rest comes over the line: a sync at the end
    // then waits for the last stretch only.
    if (m_iWritten - m_iSynced >= kSyncStretch) {
        ::sync_file_range(m_file.handle(), m_iSynced, m_iWritten - m_iSynced, SYNC_FILE_RANGE_WRITE);
        // With 256 KiB chunks, the fourth write raises the unsynced span to 1 MiB and starts
        // writeback of bytes 0 to 1 MiB; the next span is counted from here.
        m_iSynced = m_iWritten;
    }
    return true;
}

void StreamKeeper::run()
{
    Sha256 hash;
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bEnd || !m_chunks.empty(); });
            if (m_chunks.empty())
                break; // the end, and everything before it kept
            chunk = std::move(m_chunks.front());
            m_chunks.pop_front();
        }
        if (!keep(chunk))
            m_bFailed.store(true, std::memory_order_relaxed);
        hash.add(chunk);
    }
    m_strDigest = hash.hex();
}

bool StreamKeeper::finish()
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
        if (m_bKeepFile)
            m_file.close();
    }
    return ok();
}
