#include "link/zentrelrxmessagequeue.h"

void ZentrelRxMessageQueue::AddMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage)
{
    {
        const QMutexLocker lock(&m_lock);
        m_messages.push_back(std::move(pMessage));
    }
    m_count.release();
}

std::unique_ptr<ZentrelRxMessageStream> ZentrelRxMessageQueue::GetMessage(int iTimeoutMs)
{
    if (!m_count.tryAcquire(1, qMax(0, iTimeoutMs)))
        return nullptr;
    const QMutexLocker lock(&m_lock);
    std::unique_ptr<ZentrelRxMessageStream> pHead = std::move(m_messages.front());
    m_messages.pop_front();
    return pHead;
}

void ZentrelRxMessageQueue::Clear()
{
    while (GetMessage(0)) { }
}
