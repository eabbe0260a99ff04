#pragma once

#include "device/backupmanifest.h"
#include "device/remotefiles.h"
#include "link/zentrelclient.h"

#include <QList>
#include <QString>

// The copies of pedal slots taken before they are overwritten or erased. One set per operation
// on one pedal: <root>/<date-time>/<pedal id>/ holds the slot folders (Internal/Patch07, ...)
// and a manifest in the backup manifest's format, so a set is checked and restored like a
// backup. A slot enters the manifest only once its files are on disk and verified.
//
// Sets are kept by count and total size, oldest first; the set in use is never removed.
class SnapshotStore {
public:
    static constexpr int kDefaultMaxSets = 50;
    static constexpr qint64 kDefaultMaxBytes = qint64(2) * 1024 * 1024 * 1024;

    struct stSet {
        QString strId;
        QString strPedalId;
        QString strFolder; // <root>/<id>/<pedal id>
        stBackupManifest manifest;
        qint64 iBytes = 0;
        // Slots left half-written when the pedal went away ("internal"/"external", slot).
        QList<QPair<bool, int>> interrupted;
    };

    explicit SnapshotStore(
        QString strRoot = defaultRoot(), int iMaxSets = kDefaultMaxSets, qint64 iMaxBytes = kDefaultMaxBytes);

    // <library folder>/Snapshots
    static QString defaultRoot();
    // A folder name for the pedal: its GUID when that is a plain name, otherwise its ids.
    static QString pedalId(const ZentrelClient::sDeviceInfo& info);

    const QString& root() const { return m_strRoot; }

    // The pedal that the sets of this operation belong to; call before the first snapshot.
    void setDevice(const ZentrelClient::sDeviceInfo& info, const QString& strDevicePath);
    // Why the operation changes slots ("erase", "list copy 'Gig Set'"), kept in the set's
    // manifest so that the history can say it; call before the first snapshot.
    void setReason(const QString& strReason) { m_strReason = strReason; }

    // Copies the remote slot folder into the current set (started on first use), then checks
    // every file on disk against the sizes on the pedal and the hashes taken as the blocks
    // arrived, and only then enters the slot into the manifest. A slot already in the set keeps
    // its first copy. `pListed` is the slot's listing when the caller has just read it.
    bool addSlot(ZentrelClient& client, bool bInternal, int iSlot, const QString& strRemote,
        QString& strError, const QList<remotefiles::stRemoteFile>* pListed = nullptr);
    // The slot's entry in the current set, or null.
    const stBackupSlot* currentSlot(bool bInternal, int iSlot) const;
    // Id of the set this operation writes to (empty until the first snapshot).
    const QString& currentId() const { return m_current.strId; }
    // Goes on with set strId, the newest of its pedal, instead of starting a new one: the slots
    // it already holds are not copied again. False (nothing changes) when it is not that set.
    bool resume(const QString& strId);
    const QString& currentFolder() const { return m_current.strFolder; }

    // Remembers (and forgets) that a slot was left half-written; its snapshot is in the
    // current set.
    bool markInterrupted(bool bInternal, int iSlot);
    // Forgets every mark for that slot of this pedal, in all sets.
    void clearInterrupted(bool bInternal, int iSlot);
    static void clearInterrupted(
        const QString& strRoot, const QString& strPedalId, bool bInternal, int iSlot);

    // All sets, oldest first. Sets whose manifest cannot be read are listed with an error.
    QList<stSet> list() const;
    bool load(const QString& strId, stSet& set, QString& strError) const;

    // Removes the oldest sets until at most the limits are used; the current set stays, and so
    // does strAlsoKeep (a backup just made).
    void prune(const QString& strAlsoKeep = {});

private:
    bool writeManifest(QString& strError) const;
    static void writeInterrupted(const stSet& set);

    QString m_strRoot;
    int m_iMaxSets;
    qint64 m_iMaxBytes;
    ZentrelClient::sDeviceInfo m_device;
    QString m_strDevicePath;
    QString m_strReason;
    stSet m_current;
};
