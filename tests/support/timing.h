#pragma once

#include <QtGlobal>

// Wall-clock figures for tests that prove something did not wait ("answered at once", "did not
// hang") or that nothing happened within a window. A sanitizer build runs several times slower,
// so the figures grow with it instead of failing there.
namespace testtiming {

#if defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 8;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kSlowdown = 8;
#elif __has_feature(address_sanitizer)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

// iMs as this build needs it.
constexpr int scaled(int iMs)
{
    return iMs * kSlowdown;
}

} // namespace testtiming
