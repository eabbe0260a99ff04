/*
 * Renames one pedal slot and then the library row that follows it. The pedal's identity comes from
 * the library's row of the slot when there is one, else from the listing. The slot's description
 * is rewritten through a SafeSlotWriter with a snapshot and the program's verify mode. Only after
 * that succeeds is the library row renamed, and the result tells how far it got.
 */
#include "ui/sync/synchrename.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/safeslotwrite.h"
#include "device/slotdescription.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/worker/writesettings.h"

#include <QSqlRecord>

namespace synchrename {

E_RESULT renameSlot(JDatabaseManager& library, const stDeviceData& listing, bool bInternal, int iLoopNumber,
    const QString& strNewName)
{
    // The pedal's row names the pedal the slot belongs to.
    const QSqlRecord pedalRow = looprows::pedalRowOfSlot(library, iLoopNumber, bInternal);
    stDeviceData memory;
    // The library row's name and id win; the listing supplies them only when the library holds no
    // row.
    memory.strDeviceName = pedalRow.isEmpty() ? listing.strDeviceName
                                              : pedalRow.value(QStringLiteral("devicename")).toString();
    memory.strDeviceId
        = pedalRow.isEmpty() ? listing.strDeviceId : pedalRow.value(QStringLiteral("deviceid")).toString();
    memory.bInternal = bInternal;
    // The pedal's own description, renamed: nothing else of it is written from the listing.
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    bool renamed = false;
    // A missing or disconnected facade leaves renamed false, so nothing is written and NotOnPedal
    // is returned.
    if (facade != nullptr && facade->isConnected()) {
        SnapshotStore store = writesettings::snapshotStore(QStringLiteral("rename"));
        SafeSlotWriter writer(*facade, store, writesettings::verifyMode());
        QString error;
        renamed = slotdescription::rewrite(
            *facade, writer, memory, iLoopNumber, slotdescription::E_PATCH,
            [&strNewName](stLoop& loop) { loop.strName = strNewName; }, error);
        if (!renamed)
            J_LOG_WARNING("Slot %d: %s", iLoopNumber, qUtf8Printable(error));
    }
    if (!renamed)
        return E_RESULT::NotOnPedal;
    // With no row, or a failed row rename, the pedal keeps the new name while the library does
    // not: PedalOnly.
    if (pedalRow.isEmpty())
        return E_RESULT::PedalOnly;
    if (!looprows::renamePedalRow(
            library, pedalRow.value(QStringLiteral("id")).toInt(), memory.strDeviceId, strNewName))
        return E_RESULT::PedalOnly;
    return E_RESULT::Renamed;
}

} // namespace synchrename
