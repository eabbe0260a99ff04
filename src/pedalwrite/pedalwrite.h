#pragma once

#include "audio/pedalplan.h"
#include "core/jcanceltoken.h"
#include "core/stloop.h"
#include "device/memoryfigures.h"
#include "device/safeslotwrite.h"
#include "device/snapshotstore.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

class JDatabaseManager;

class JDeviceInterface;

// Putting loops into the slots of one pedal memory, the one way every writer does it: the list
// copy, paste, drop and cut of the content pane, synchronization's "Replace Loop on Tarvo", audio
// edits of pedal loops, and loopdesk-cli push and copy-list. Per slot it plans (in the words the
// user sees before anything is written), converts the audio as a loop into the pedal's format,
// checks the room, writes the slot through the safe slot write (snapshot first, checked after),
// gives the loop its identifiers on the pedal and in the library, and makes the memory's device
// rows follow. Nothing here asks the user anything; callers show the plan and the result.
//
// Runs on any one thread with its own database connection (a worker, the command line); what
// goes in and comes out are values.
namespace pedalwrite {

// One slot of the request.
struct stItem {
    enum class E_KIND {
        Loop, // a loop into the slot, replacing what it holds
        Clear, // the slot emptied (an empty list slot copied onto it)
        Audio, // only the audio of the loop in the slot replaced (an audio edit or its undo)
        SlotFolder, // a slot folder kept on this computer (a snapshot set's or a backup's) put back whole
    };
    E_KIND eKind = E_KIND::Loop;
    int iSlot = 0;
    // Loop: the row of `loops` it comes from (a library loop, a list slot or a slot of a pedal
    // memory); empty for an audio file from outside, then strFile.
    QSqlRecord row;
    // Loop without a row: the audio file (a library loop when the library holds it). Audio: the
    // new audio of the slot's loop, whose descriptions and identifiers stay as they are.
    // SlotFolder: the folder on this computer.
    QString strFile;
    // SlotFolder: its files as its manifest lists them, checked (sizes and hashes) before any
    // byte goes to the pedal.
    QList<stBackupFile> files;

    static stItem loop(int iSlot, const QSqlRecord& row);
    static stItem file(int iSlot, const QString& strFile);
    static stItem clear(int iSlot);
    static stItem audio(int iSlot, const QString& strFile);
    static stItem slotFolder(int iSlot, const QString& strFolder, const QList<stBackupFile>& lstFiles);
};

// The memory written to.
struct stMemory {
    QString strDeviceName; // the pedal's model, which decides its channels; empty: the connected one
    QString strDeviceId; // whose device rows follow the writes; empty: no rows (the command line)
    bool bInternal = true;
};

// How writes are checked and where replaced loops are kept.
struct stSettings {
    E_VERIFY_WRITES eVerify = E_VERIFY_FULL;
    QString strSnapshotRoot = SnapshotStore::defaultRoot();
    int iMaxSnapshotSets = SnapshotStore::kDefaultMaxSets;
    qint64 iMaxSnapshotBytes = SnapshotStore::kDefaultMaxBytes;
    // Why the slots change ("paste", "list copy 'Gig Set'", "restore"), kept with the snapshot
    // of the loops replaced.
    QString strReason;
    // The library whose rows follow the writes (the memory's device rows) and give the loops
    // written their identifiers; null: none (files only, as the command line writes).
    JDatabaseManager* pLibrary = nullptr;
    // A loop made from an audio file the library does not hold plays looped (else once).
    bool bNewLoopsLoop = false;
};

// A whole request, as it crosses to a worker.
struct stRequest {
    stMemory memory;
    QList<stItem> items; // written in this order
    stSettings settings;
};

// What happens to one slot, known before anything is written.
struct stSlotPlan {
    int iSlot = 0;
    QString strName; // the loop's name; empty for a slot to be emptied
    QString strSource; // the audio file planned from
    bool bClear = false;
    pedalplan::stAudioPlan audio; // a loop: sent as it is, converted, or refused and why
    bool bFilled = false; // the slot holds a loop now
    qint64 iOldBytes = 0; // what that loop takes on the pedal
    // "as it is", "converted (48 kHz → 44.1 kHz, mono → stereo)", "cannot be written:
    // truncated, …; the slot keeps what it holds", "emptied (its loop is kept in a snapshot)";
    // empty when nothing changes (an empty slot emptied).
    QString words() const;
};

struct stPlan {
    QList<stSlotPlan> slots;
    qint64 iFreeBytes = 0;
    qint64 iNeeded = 0; // bytes of everything to be written
    qint64 iFreed = 0; // bytes of the loops replaced or emptied
    qint64 iPeak = 0; // the most room the writes take beyond what was free, at any slot
    bool fits() const { return iPeak <= iFreeBytes; }
};

// Added per slot for the two descriptions that go with the audio.
constexpr qint64 kDescriptionBytes = 4096;

// The free bytes a write counts on: the memory's figure in whole megabytes, as the room check of
// every write weighs it. The plan and the run weigh with this one figure, so that a list the plan
// says fits is never refused for room at its first slot.
constexpr qint64 usableFreeBytes(qint64 iFreeBytes)
{
    return iFreeBytes / 1048576 * 1048576;
}

enum class E_OUTCOME {
    Written, // the loop is in the slot
    Emptied, // the slot's loop was erased (kept in the snapshot)
    Unchanged, // nothing to do: an empty slot emptied, a loop written onto itself
    Skipped, // the loop cannot be written (its audio refused or unreadable); the slot is as it was
    NoRoom, // the memory has no room for it; the slot is as it was, and the run stopped
    Failed, // the write failed; the slot holds what it held (or its snapshot says how to get it)
    Interrupted, // the pedal went away while this slot was written
    NotReached, // the run stopped before this slot (cancelled, pedal gone, no room)
};

// The outcome in one word or two, as the command line prints it ("written", "no room", …).
QString outcomeWord(E_OUTCOME eOutcome);

struct stSlotResult {
    int iSlot = 0;
    QString strName;
    QString strFile; // the audio file the loop came from
    E_OUTCOME eOutcome = E_OUTCOME::NotReached;
    QString strWhy; // for the outcomes that are not Written, Emptied or Unchanged
    // Written: the loop as the slot now holds it, identifiers, pedal path of its audio
    // (strFilePath), the working copy (strTempPath) and length included.
    stLoop loop;
};

struct stResult {
    QList<stSlotResult> slots; // one per item, in order
    bool bCancelled = false;
    bool bPedalGone = false;
    bool bNoRoom = false;
    bool bCardGone = false; // the memory card was taken out during the run, which stopped there
    bool bInternalMemory = true; // the memory written to
    QString strSnapshotId; // the set keeping the loops replaced or emptied; empty when none
    QString strSnapshotFolder;

    // Slots written or emptied, in order.
    QList<int> changedSlots() const;
    bool allDone() const;
    // What the user is told when not everything was done: why the run stopped, the slots not
    // written and why, and where the replaced loops are kept; one sentence a line, plain text or
    // (`bRichText`) with names escaped and the file that did not fit in bold. The snapshot is
    // named with the command that brings it back (`bCommandLine`) or as the window's history
    // shows it.
    QStringList problems(bool bRichText = false, bool bCommandLine = true) const;
};

// What the write of a slot is doing now.
enum class E_PHASE { Converting, KeepingOldLoop, Writing, Checking, PuttingBack };
// The safe write's step as the phase of the slot in hand.
E_PHASE phaseOf(SafeSlotWriter::E_STEP eStep);

struct stHooks {
    // The slot being written: its place in the request, its name and how much of it has been
    // sent (0..100). Called on the running thread, at most every few milliseconds per slot.
    std::function<void(int iItem, int iItems, int iSlot, const QString& strName, int iPercent)> progress;
    // Each step of the slot in hand (item iItem) as it begins, on the running thread.
    std::function<void(int iItem, E_PHASE ePhase)> phase;
    // The memory figures read after each change of a slot, when wanted.
    std::function<void(const stMemoryFigures& figures)> figures;
};

// A list's slot rows as the items of a copy onto a memory of `iSlots` slots: a filled list slot
// is written into the slot of its number, an empty one empties it; slots beyond the memory's are
// left out.
QList<stItem> listItems(const QList<QSqlRecord>& lstRows, int iSlots);
// "slot 1–4, 7, 9–10"
QString slotRanges(QList<int> lstSlots);

// One operation on the connected pedal: plans and runs requests for its memories, all replaced
// loops kept in one snapshot set.
class PedalWrite {
public:
    PedalWrite(JDeviceInterface& facade, const stSettings& settings);
    ~PedalWrite();
    PedalWrite(const PedalWrite&) = delete;
    PedalWrite& operator=(const PedalWrite&) = delete;

    // What would happen to each slot, and whether it all fits: the audio planned from the files
    // themselves and the slots' sizes read from the pedal. Changes nothing. False with the
    // reason when the pedal does not answer.
    bool plan(const stMemory& memory, const QList<stItem>& lstItems, stPlan& plan, QString& strError);

    // Writes the items in order. A cancel request is honoured between slots and during a
    // conversion; a pedal that went away stops the run after the exchange that found it gone.
    stResult run(const stMemory& memory, const QList<stItem>& lstItems, const stHooks& hooks,
        const JCancelToken* pCancel);

    // The audio of the loop whose audio on the pedal is strRemote replaced by strLocal (an audio
    // edit or its undo), its descriptions and identifiers kept; the slot joins this operation's
    // snapshot set. False with why.
    bool replaceAudio(const QString& strRemote, const QString& strLocal, QString& strError);

    // Slots per memory of the connected model.
    int slotCount() const { return m_writer.slotCount(); }
    // The memory and slot of a loop's audio on the pedal ("…/Patch07/PhraseA/phrase.wav");
    // false with why when it is not the audio of a slot of this pedal.
    bool slotOfAudio(const QString& strRemote, bool& bInternal, int& iSlot, QString& strError);
    // The safe slot write of this operation, for a slot's description rewritten in the same
    // operation (synchronization), so that every slot it changes is kept in one snapshot set.
    SafeSlotWriter& slotWriter() { return m_writer; }
    const QString& snapshotId() const;
    const QString& snapshotFolder() const;

private:
    class Run;
    // The pedal this operation started on is no longer the connected one.
    bool pedalGone() const;
    // The memory with the connected model's name when the caller gave none.
    stMemory resolved(const stMemory& memory) const;

    JDeviceInterface& m_facade;
    JDatabaseManager* const m_pLibrary;
    const bool m_bNewLoopsLoop;
    const quint64 m_iGeneration;
    SnapshotStore m_store;
    SafeSlotWriter m_writer;
};

// The request run by one operation of its own.
stResult write(
    JDeviceInterface& facade, const stRequest& request, const stHooks& hooks, const JCancelToken* pCancel);

} // namespace pedalwrite
