/*
 * Hands received messages from one thread to another. AddMessage appends under the mutex and wakes
 * one waiter. GetMessage waits on the same condition until a message arrives or the queue is
 * aborted. The abort flag stays set until Reset; Clear drops messages but leaves an abort in
 * force.
 */
#include "link/zentrelrxmessagequeue.h"

#include <chrono>

bool ZentrelRxMessageQueue::AddMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage)
{
    const std::lock_guard lock(m_lock);
    // A full queue refuses the message at once instead of blocking the caller.
    if (m_messages.size() >= kMaxMessages)
        return false;
    m_messages.push_back(std::move(pMessage));
    m_ready.notify_one();
    return true;
}

std::unique_ptr<ZentrelRxMessageStream> ZentrelRxMessageQueue::GetMessage(int iTimeoutMs)
{
    std::unique_lock lock(m_lock);
    // A zero or negative timeout skips the wait and only looks at what is already queued.
    if (iTimeoutMs > 0)
        m_ready.wait_for(lock, std::chrono::milliseconds(iTimeoutMs),
            [this] { return !m_messages.empty() || m_bAborted; });
    if (m_bAborted || m_messages.empty())
        return nullptr;
    std::unique_ptr<ZentrelRxMessageStream> pHead = std::move(m_messages.front());
    m_messages.pop_front();
    return pHead;
}

void ZentrelRxMessageQueue::Clear()
{
    const std::lock_guard lock(m_lock);
    m_messages.clear();
}

void ZentrelRxMessageQueue::Abort()
{
    const std::lock_guard lock(m_lock);
    m_bAborted = true;
    m_ready.notify_all();
}

void ZentrelRxMessageQueue::Reset()
{
    const std::lock_guard lock(m_lock);
    m_messages.clear();
    m_bAborted = false;
}

std::size_t ZentrelRxMessageQueue::size() const
{
    const std::lock_guard lock(m_lock);
    return m_messages.size();
}
