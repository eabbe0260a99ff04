#pragma once

#include <atomic>
#include <memory>

// A request to stop a long operation, shared between the thread that asks (the GUI) and the one
// that works. Copies share one flag, so the token travels as a value into any layer that runs a
// step loop (device transfers, synchronization); the work checks it between steps and stops
// cleanly at the next one. A default token can be cancelled too.
class JCancelToken {
public:
    JCancelToken()
        : m_pFlag(std::make_shared<std::atomic_bool>(false))
    {
    }

    void requestCancel() const { m_pFlag->store(true, std::memory_order_release); }
    bool isCancelRequested() const { return m_pFlag->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic_bool> m_pFlag;
};
