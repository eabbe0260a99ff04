/*
 * Keeps the verify mode in one process-wide atomic, set to full verification until setVerifyMode
 * changes it, so reads and writes from different threads do not race.
 */
#include "ui/content/ops/writesettings.h"

#include <atomic>

namespace writesettings {
namespace {
std::atomic<E_VERIFY_WRITES> gVerify {E_VERIFY_FULL};
} // namespace

E_VERIFY_WRITES verifyMode()
{
    return gVerify.load();
}

void setVerifyMode(E_VERIFY_WRITES eVerify)
{
    gVerify.store(eVerify);
}
} // namespace writesettings
