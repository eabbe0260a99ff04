#pragma once

#include "core/jcanceltoken.h"
#include "device/backupmanifest.h"

#include <QList>
#include <QString>

#include <functional>

class JDeviceInterface;
class SafeSlotWriter;

// Whole-slot operations for pedal owners (loopdesk-cli): copy a slot's audio off the pedal,
// erase a slot, back up both memories into a folder and write a backup's slot folders back.
// Every operation stops at the first failure and says why in strError; none of them waits
// longer than the client's own timeouts.
namespace pedalstore {

// Bytes moved so far and in total, for a progress display.
using Progress = std::function<void(qint64 iDone, qint64 iTotal)>;

struct stSlotFolder {
    int iSlot = 0;
    QString strFolder; // "Patch07"
};

// The slot folders of a memory in name order; folders that are not slot folders are skipped.
// pBase, when given, receives the memory's base folder the listing was read from.
bool listSlots(JDeviceInterface& facade, bool bInternal, QList<stSlotFolder>& slots, QString& strError,
    QString* pBase = nullptr);

bool pullAudio(JDeviceInterface& facade, bool bInternal, int iSlot, const QString& strOutFile,
    const Progress& progress, QString& strError);

struct stBackupOptions {
    QString strReason = QStringLiteral("backup"); // kept in the manifest
    const JCancelToken* pCancel = nullptr; // asked between files
};
// Backs up both memories (the external one when a card is in) into strFolder, which must not
// exist or be empty. The manifest says "incomplete" until every file has been checked; a
// cancelled backup stays incomplete ("cancelled") and fails.
bool backup(JDeviceInterface& facade, const QString& strFolder, const Progress& progress, QString& strError,
    const stBackupOptions& options = {});

struct stRestoreOptions {
    bool bInternalOnly = false;
    bool bExternalOnly = false;
    QList<int> slots; // empty: every slot of the backup
};
// Writes the chosen slot folders of a complete backup (or snapshot set) back to the memories
// they came from through the safe slot write, after checking that every slot exists on the
// pedal's model and that each memory has room for them.
bool restore(SafeSlotWriter& writer, const QString& strFolder, const stRestoreOptions& options,
    const Progress& progress, QString& strError);

} // namespace pedalstore
