#pragma once

#include "core/stloop.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class JDatabaseManager;

// The slot rows of one pedal memory or one list in the `loops` table: N rows numbered 1..N,
// empty slots ('false', rating 0) and the row image of every loop that fills one.
namespace slotrows {

// Whose slots the rows are: a memory of a connected pedal, or a list.
struct stOwner {
    // A pedal memory: device id, model name and 'internal' / 'external'. Device rows also keep
    // the loop's working path; every row its artist, description and tags.
    QString strDeviceId;
    QString strDeviceName;
    QString strStorage;
    // A list: its key in `tarvolists` (device rows leave it NULL).
    int iTarvoListId = -1;

    bool isDevice() const { return !strDeviceId.isEmpty(); }
    static stOwner device(const QString& strId, const QString& strName, bool bInternal);
    static stOwner list(int iKey);
};

// "mm:ss.zzz" of a loop length; empty from one hour on, where a time of day no longer holds it.
QString lengthText(float fSeconds);

// The columns after `id`, in table order, with the values of one slot: empty when `pLoop` is
// null, else the loop's row image.
QVariantList rowValues(const stOwner& owner, int iSlot, const stLoop* pLoop);

// Called before each slot row is written with the number of loops stored so far; returning false
// stops the write and rolls it back.
using KeepGoing = std::function<bool(int iStored)>;

// Replaces the owner's rows by `iSlots` slot rows in one transaction, with one prepared
// statement. Each loop fills the slot of its iLoopNumber; a later loop with the same number wins;
// numbers outside 1..iSlots are not stored. False when a statement failed or `keepGoing`
// stopped it: then the owner's previous rows are left as they were.
bool writeSlots(JDatabaseManager& db, const stOwner& owner, int iSlots, const QList<stLoop>& lstLoops,
    const KeepGoing& keepGoing = {});

// Adds `iCount` empty slot rows numbered 1..iCount for the owner with one statement (so they
// appear together); values bound. False on a database error.
bool addEmptyRows(JDatabaseManager& db, const stOwner& owner, int iCount);

// The owner's row of slot iSlot takes the loop (empty when `pLoop` is null), as writeSlots would
// store it; its id stays. False on a database error.
bool storeSlot(JDatabaseManager& db, const stOwner& owner, int iSlot, const stLoop* pLoop);

// Only the audio of the owner's loop in slot iSlot changed: its length follows.
bool storeLength(JDatabaseManager& db, const stOwner& owner, int iSlot, float fSeconds);

// Deletes every row of a pedal; false on a database error.
bool deleteDeviceRows(JDatabaseManager& db, const QString& strDeviceId);

} // namespace slotrows
