#pragma once

#include <algorithm>
#include <atomic>
#include <thread>

// How many threads one audio file operation may use: 0 (the default) for as many as help, else at
// most that many. A benchmark compares converters at equal thread counts through it.
namespace audiothreads {

inline std::atomic<int> g_iLimit {0};

inline int limit()
{
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    const int requested = g_iLimit.load(std::memory_order_relaxed);
    return requested > 0 ? std::min(requested, std::max(hardware, 1)) : std::max(hardware, 1);
}

} // namespace audiothreads
