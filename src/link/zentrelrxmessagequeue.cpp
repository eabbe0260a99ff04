#include "link/zentrelrxmessagequeue.h"

#include <QDeadlineTimer>

bool ZentrelRxMessageQueue::AddMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage)
{
    const QMutexLocker lock(&m_lock);
    if (m_messages.size() >= kMaxMessages)
        return false;
    m_messages.push_back(std::move(pMessage));
    m_ready.wakeOne();
    return true;
}

std::unique_ptr<ZentrelRxMessageStream> ZentrelRxMessageQueue::GetMessage(int iTimeoutMs)
{
    QMutexLocker lock(&m_lock);
    const QDeadlineTimer deadline(qMax(0, iTimeoutMs));
    while (m_messages.empty() && !m_bAborted) {
        if (iTimeoutMs <= 0 || !m_ready.wait(&m_lock, deadline))
            break;
    }
    if (m_bAborted || m_messages.empty())
        return nullptr;
    std::unique_ptr<ZentrelRxMessageStream> pHead = std::move(m_messages.front());
    m_messages.pop_front();
    return pHead;
}

void ZentrelRxMessageQueue::Clear()
{
    const QMutexLocker lock(&m_lock);
    m_messages.clear();
}

void ZentrelRxMessageQueue::Abort()
{
    const QMutexLocker lock(&m_lock);
    m_bAborted = true;
    m_ready.wakeAll();
}

void ZentrelRxMessageQueue::Reset()
{
    const QMutexLocker lock(&m_lock);
    m_messages.clear();
    m_bAborted = false;
}

std::size_t ZentrelRxMessageQueue::size() const
{
    const QMutexLocker lock(&m_lock);
    return m_messages.size();
}
