#pragma once

#include "link/zentrelrxmessagestream.h"

#include <QMutex>
#include <QSemaphore>

#include <deque>
#include <memory>

// First-in first-out queue of received messages: one producer (the receive thread) and one
// consumer; the semaphore counts the queued messages.
class ZentrelRxMessageQueue {
public:
    void AddMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage);
    // Waits up to iTimeoutMs (0: only takes what is already there); nullptr on timeout.
    std::unique_ptr<ZentrelRxMessageStream> GetMessage(int iTimeoutMs);
    void Clear();

private:
    QSemaphore m_count;
    QMutex m_lock;
    std::deque<std::unique_ptr<ZentrelRxMessageStream>> m_messages;
};
