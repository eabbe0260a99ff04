#pragma once

#include "core/stdevicedata.h"

#include <QString>

class JDatabaseManager;

// A loop renamed in the synchronization dialog: the new name goes into the slot's description on
// the pedal and, once that worked, into the pedal's row of the library.
namespace synchrename {

enum class E_RESULT {
    NotOnPedal, // the pedal refused or is gone: nothing changed there
    PedalOnly, // renamed on the pedal; no library row to follow it
    Renamed, // renamed on the pedal and in its library row
};

// `listing` names the memory when the library holds no row of slot `iLoopNumber`.
E_RESULT renameSlot(JDatabaseManager& library, const stDeviceData& listing, bool bInternal, int iLoopNumber,
    const QString& strNewName);

} // namespace synchrename
