#pragma once

#include "core/jcanceltoken.h"
#include "device/backupmanifest.h"
#include "device/pedalstore.h"
#include "device/snapshotstore.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class JDeviceInterface;

// What this computer keeps of each pedal's past: the snapshot sets taken before slots changed
// and the backups of whole pedals, both laid out the same way (<root>/<id>/<pedal id>/ with the
// slot folders and a manifest), in two roots so that each is limited on its own. Listing,
// reading, checking, making, adding and pruning them; nothing here asks the user anything.
namespace pedalhistory {

enum class E_KIND { Snapshot, Backup };

struct stRoots {
    QString strSnapshots;
    QString strBackups;
};
// <library folder>/Backups
QString backupsRoot();
// The snapshot store's folder and backupsRoot().
stRoots defaultRoots();

struct stEntry {
    E_KIND eKind = E_KIND::Snapshot;
    QString strId; // "20261213-120749-271"
    QString strFolder; // the folder holding the manifest
    QString strPedalId; // the pedal's folder name (SnapshotStore::pedalId)
    stBackupManifest manifest;
    qint64 iBytes = 0;
    QString strProblem; // why it cannot be restored from; empty when it can
    QList<QPair<bool, int>> interrupted; // slots left half-written, whose old loops this set keeps
    bool usable() const { return strProblem.isEmpty(); }
};

// Every snapshot set and backup of every pedal, newest first.
QList<stEntry> list(const stRoots& roots);
// One entry by kind and id; false with why.
bool find(const stRoots& roots, E_KIND eKind, const QString& strId, stEntry& entry, QString& strError);

// The pedals the entries belong to, in the order first met (newest first): id and model name.
struct stPedal {
    QString strPedalId;
    QString strName;
};
QList<stPedal> pedals(const QList<stEntry>& lstEntries);
// The folder name of the pedal a manifest was made from.
QString pedalIdOf(const stBackupManifest& manifest);

struct stSlot {
    bool bInternal = true;
    int iSlot = 0;
    QString strName;
    float fSeconds = 0.0F;
    qint64 iBytes = 0;
    QString strFolder; // on this computer
    QList<stBackupFile> files;
    bool bInterrupted = false; // the write this set was taken for never finished
};
// The entry's slots, internal before external, by number; names read from their descriptions.
QList<stSlot> slots(const stEntry& entry);

// The slots of a pedal whose write was interrupted, newest set first, each with the set that
// keeps its old loop.
struct stInterrupted {
    stEntry entry;
    stSlot slot;
};
QList<stInterrupted> interrupted(const QString& strSnapshotRoot, const QString& strPedalId);
// The user keeps the slot as it is: the marks go.
void keepInterrupted(const QString& strSnapshotRoot, const QString& strPedalId, bool bInternal, int iSlot);

struct stLimits {
    int iMaxSets = SnapshotStore::kDefaultMaxSets;
    qint64 iMaxBytes = SnapshotStore::kDefaultMaxBytes;
};

// A backup of the connected pedal, both memories, into a new entry below strRoot, which the
// limits then prune (never the new one). Nothing is left of a backup that failed or was
// cancelled. The new entry's id in strId.
bool backup(JDeviceInterface& facade, const QString& strRoot, const stLimits& limits,
    const QString& strReason, const pedalstore::Progress& progress, const JCancelToken* pCancel,
    QString& strId, QString& strError);

// A backup made elsewhere (loopdesk-cli backup into any folder) copied in as a new entry, after
// checking it whole against its manifest: an incomplete or damaged one is refused with why.
bool addBackup(const QString& strSource, const QString& strRoot, const stLimits& limits,
    const pedalstore::Progress& progress, const JCancelToken* pCancel, QString& strId, QString& strError);

// Whether strRoot holds a complete backup of the pedal made on `day` (local time).
bool hasBackupOn(const QString& strRoot, const QString& strPedalId, const QDate& day);

} // namespace pedalhistory
