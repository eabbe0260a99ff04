/*
 * Builds the write settings from the stored preferences, with a run-wide verify mode held in an
 * atomic so any thread can set or read it.
 */
#include "ui/worker/writesettings.h"

#include "update/csettings.h"

#include <atomic>

namespace writesettings {
namespace {
// -1: none chosen, the preference holds.
std::atomic<int> gChosen {-1};
} // namespace

E_VERIFY_WRITES verifyMode()
{
    // A negative value means no override: the stored preference is read anew on each call.
    const int chosen = gChosen.load();
    return chosen < 0 ? CSettings::storedVerifyWrites() : static_cast<E_VERIFY_WRITES>(chosen);
}

void setVerifyMode(E_VERIFY_WRITES eVerify)
{
    gChosen.store(static_cast<int>(eVerify));
}

SnapshotStore snapshotStore(const QString& strReason)
{
    // The limits are read from storage on each call, so a changed preference reaches the next
    // store.
    SnapshotStore store(
        SnapshotStore::defaultRoot(), CSettings::storedSnapshotSets(), CSettings::storedSnapshotBytes());
    store.setReason(strReason);
    return store;
}

pedalwrite::stSettings pedalSettings(const QString& strReason, JDatabaseManager* pLibrary)
{
    pedalwrite::stSettings settings;
    settings.pLibrary = pLibrary;
    settings.bNewLoopsLoop = CSettings::storedNewLoopsLoop();
    settings.eVerify = verifyMode();
    settings.strSnapshotRoot = SnapshotStore::defaultRoot();
    settings.iMaxSnapshotSets = CSettings::storedSnapshotSets();
    settings.iMaxSnapshotBytes = CSettings::storedSnapshotBytes();
    settings.strReason = strReason;
    return settings;
}
} // namespace writesettings
