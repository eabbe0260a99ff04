#pragma once

#include "device/backupmanifest.h"
#include "device/remotefiles.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

class JDeviceInterface;
class SnapshotStore;
class ZentrelClient;

// How a written slot is checked on the pedal (the "Verify writes" setting).
enum E_VERIFY_WRITES {
    E_VERIFY_FULL = 0, // every file's size, and its whole content read back and compared
    E_VERIFY_SIZE_ONLY = 1, // every file's size
    E_VERIFY_NONE = 2, // nothing: the bare write, for measuring what the checks cost
};

// The files to put into a slot: a local folder and, for each file under it, its size and hash.
struct stSlotSource {
    QString strLocalFolder;
    QList<stBackupFile> files;
};

// The one way a pedal slot is changed. Before a slot that holds a loop is overwritten or
// erased, its folder is copied into the snapshot store and verified there. The slot's files
// change only between the two loop-update commands, and the end command goes out on every way
// out. A written slot is checked (see E_VERIFY_WRITES); a failed write or check is retried
// once, then the snapshot is written back and checked, and the error says so. When the pedal
// goes away, the error names the slot and its snapshot, and the store remembers the slot as
// interrupted until it is written again.
//
// One writer serves one operation on one connected pedal; the memories' base folders are read
// once per operation.
class SafeSlotWriter {
public:
    // Bytes of the slot sent so far and in total.
    using Progress = std::function<void(qint64 iDone, qint64 iTotal)>;
    // What a change of a slot is doing now, for a caller that shows it.
    enum class E_STEP { KeepingOldLoop, Writing, Checking, PuttingBack };
    using StepHook = std::function<void(E_STEP eStep)>;

    SafeSlotWriter(JDeviceInterface& facade, SnapshotStore& store, E_VERIFY_WRITES eVerify = E_VERIFY_FULL);
    ~SafeSlotWriter();
    SafeSlotWriter(const SafeSlotWriter&) = delete;
    SafeSlotWriter& operator=(const SafeSlotWriter&) = delete;

    // Called on the writer's thread as each change moves on to its next step.
    void setStepHook(StepHook hook) { m_step = std::move(hook); }

    // Slots per memory of the connected model (99, or 200 for the Tarvo Kiro ZR; 0 for a model
    // not known, which is then never written).
    int slotCount() const { return m_iSlotCount; }
    // False with the reason when iSlot is not a slot of this model.
    bool checkSlot(int iSlot, QString& strError) const;

    // A slot about to change as it was just read: its folder on the pedal, what it holds now and
    // the memory's free bytes.
    struct stSlotLook {
        bool bInternal = true;
        int iSlot = 0;
        QString strWhere; // "slot 7 of the internal memory"
        QString strRemote;
        bool bExists = false;
        qint64 iBytes = 0;
        QList<remotefiles::stRemoteFile> files;
        qint64 iFreeBytes = -1; // not read yet
    };
    // The slot and its memory's free bytes read in one go, for a caller that weighs the room
    // itself right before writing: handed to writeSlot, the slot is not read a second time.
    bool look(bool bInternal, int iSlot, stSlotLook& state, QString& strError);

    // Replaces the slot's folder ("PatchNN") whole with the source's files; `pLook`, when given,
    // is what look() just read of this slot.
    bool writeSlot(bool bInternal, int iSlot, const stSlotSource& source, const Progress& progress,
        QString& strError, const stSlotLook* pLook = nullptr);
    // Replaces only the source's files in a slot that holds a loop (a description rewritten),
    // the rest of the slot staying as it is; the slot is snapshotted first all the same.
    bool replaceFiles(bool bInternal, int iSlot, const stSlotSource& source, QString& strError);
    // Erases the slot's folder; an empty slot is an error.
    bool eraseSlot(bool bInternal, int iSlot, QString& strError);
    // Whether the slot holds a loop and how many bytes its files take on the pedal (what a
    // write into it frees before it fills).
    bool slotBytes(bool bInternal, int iSlot, bool& bFilled, qint64& iBytes, QString& strError);

    // The memory's free bytes as the pedal reports them now.
    bool freeBytes(bool bInternal, qint64& iBytes, QString& strError);

    // The names of the folders in the memory's folder, read in one exchange: a slot whose folder
    // is not among them holds nothing, and needs no question of its own.
    bool slotFolders(bool bInternal, QSet<QString>& names, QString& strError);

    // The memory's folder on the pedal, read once per writer; false with the true reason when the
    // pedal does not answer or reports an empty or relative folder.
    bool baseFolder(bool bInternal, QString& strBase, QString& strError);

    // Every file below a local folder with its size, and its hash unless `bHash` is false (a
    // write checks sizes and content against the local files; only manifests need the hash).
    static bool sourceFromFolder(
        const QString& strFolder, stSlotSource& source, QString& strError, bool bHash = true);
    // "slot 7 of the internal memory"
    static QString slotWords(bool bInternal, int iSlot);

private:
    enum class Outcome { E_DONE, E_FAILED, E_GONE };
    // One change of a slot (a write, a rewrite, an erase): what runChange needs of it.
    struct stChange {
        const char* szVerb; // the log's "Writing", "Erasing"
        std::function<Outcome(QString& strWhy)> attempt; // one try, checked
        std::function<QString()> gone; // the error when the pedal went away
        std::function<QString(const QString& strWhy)> undo; // after two failed tries: puts the slot back
    };
    // The slot checked and read, and what interrupted writes left cleaned up first; an empty
    // slot is an error when bMustHoldLoop.
    bool prepare(bool bInternal, int iSlot, bool bMustHoldLoop, stSlotLook& target, QString& strError);
    // The change tried at most twice inside one loop-update bracket, then undone.
    bool runChange(
        bool bInternal, int iSlot, const stSlotLook& target, const stChange& step, QString& strError);
    void announce(E_STEP eStep) const
    {
        if (m_step)
            m_step(eStep);
    }
    // The snapshot's files written back and fully checked: the whole slot, or only those files.
    Outcome putBack(const QString& strRemote, const stSlotSource& old, bool bWhole, QString& strWhy);
    Outcome replace(
        const QString& strRemote, const stSlotSource& source, const Progress& progress, QString& strWhy);
    // The source's files sent into the slot's folder, after making it and its subfolders when
    // bMakeFolders (an existing slot has them).
    Outcome send(const QString& strRemote, const stSlotSource& source, const Progress& progress,
        QString& strWhy, bool bMakeFolders);
    Outcome check(
        const QString& strRemote, const stSlotSource& source, E_VERIFY_WRITES eVerify, QString& strWhy);
    enum E_COMPARE { E_COMPARE_SAME, E_COMPARE_DIFFERENT, E_COMPARE_NOT_READ, E_COMPARE_LOCAL_UNREADABLE };
    // The pedal's size of the file in *pRemoteSize once it opened.
    E_COMPARE compareWithPedal(
        const QString& strRemote, const QString& strLocal, qint64 iSize, qint64* pRemoteSize = nullptr);
    // One file of the source read back whole and compared.
    Outcome compareFile(
        const QString& strRemote, const stSlotSource& source, const stBackupFile& file, QString& strWhy);
    static constexpr int kCompareBlock = 8169; // the most one read exchange carries
    bool answers();
    // Whether iNeeded fits, counting iReplaced as freed; iFree < 0: asked of the pedal.
    bool roomFor(bool bInternal, qint64 iNeeded, qint64 iReplaced, QString& strError, qint64 iFree = -1);
    // The slot's files as listed now; the snapshot taken right after copies exactly these.
    bool existingSlot(const QString& strRemote, bool& bExists, qint64& iBytes, QString& strError,
        QList<remotefiles::stRemoteFile>* pFiles = nullptr);
    bool snapshot(bool bInternal, int iSlot, const QString& strRemote,
        const QList<remotefiles::stRemoteFile>& files, QString& strError);
    stSlotSource snapshotSource(bool bInternal, int iSlot) const;
    QString goneError(bool bInternal, int iSlot, bool bHadLoop, const stSlotSource& source);
    // A slot that held no loop: what a failed write left is removed now (with an empty
    // strRemote: not tried, the pedal is gone), or remembered to be removed at the next write or
    // detection; false in the second case.
    bool removePart(bool bInternal, int iSlot, const QString& strRemote, const stSlotSource& source);
    // Records a write into an empty slot with the sizes and first bytes of what it sends.
    bool rememberWrite(bool bInternal, int iSlot, const stSlotSource& source);
    // What interrupted writes left on this pedal goes before the first change of this writer.
    void cleanHalfWritten();

    JDeviceInterface& m_facade;
    ZentrelClient& m_client;
    SnapshotStore& m_store;
    E_VERIFY_WRITES m_eVerify;
    StepHook m_step;
    quint64 m_iGeneration;
    int m_iSlotCount = 99;
    QString m_strModel;
    QMap<bool, QString> m_bases;
    bool m_bCleaned = false;
};
