#pragma once

#include "link/zentrelrxmessagestream.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

// First-in first-out queue of received messages: one producer (the receive thread) and one
// consumer. It holds at most kMaxMessages: a pedal that floods the line cannot make it grow
// without bound. Once aborted (the line hung up) every wait returns at once with nothing.
class ZentrelRxMessageQueue {
public:
    static constexpr std::size_t kMaxMessages = 256;

    // False when the queue is full and the message was dropped.
    bool AddMessage(std::unique_ptr<ZentrelRxMessageStream> pMessage);
    // Waits up to iTimeoutMs (0: only takes what is already there); nullptr on timeout or
    // after Abort().
    std::unique_ptr<ZentrelRxMessageStream> GetMessage(int iTimeoutMs);
    void Clear();
    // Wakes a waiting consumer and makes every further GetMessage return nullptr until Reset().
    void Abort();
    // Empties the queue and ends an abort.
    void Reset();
    std::size_t size() const;

private:
    // Standard primitives rather than QMutex/QWaitCondition: Qt's wait unlocks and relocks inside
    // uninstrumented code, which ThreadSanitizer misreads as lock-order inversions.
    mutable std::mutex m_lock; // guards the messages and the abort flag
    std::condition_variable m_ready;
    std::deque<std::unique_ptr<ZentrelRxMessageStream>> m_messages;
    bool m_bAborted = false;
};
