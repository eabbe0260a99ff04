#pragma once

#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"
#include "pedalwrite/pedalwrite.h"

// How the program's writes to the pedal are checked and kept. Every writer the user interface
// makes takes its mode and its snapshot store from here, so the preferences ("Verify writes", the
// snapshot limits) are applied in this one place.
namespace writesettings {
// The preference, unless setVerifyMode chose a mode for this run (benchmarks, tests).
E_VERIFY_WRITES verifyMode();
void setVerifyMode(E_VERIFY_WRITES eVerify);
// The snapshot store under the library folder with the preferences' limits; strReason says why
// the slots change ("erase", "paste"), for the history.
SnapshotStore snapshotStore(const QString& strReason);
// The same for the one write of loops into pedal slots, whose rows and identities live in
// `pLibrary`.
pedalwrite::stSettings pedalSettings(const QString& strReason, JDatabaseManager* pLibrary);
} // namespace writesettings
