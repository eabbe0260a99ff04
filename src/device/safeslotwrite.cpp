/*
 * Changes one slot folder on the pedal so that a failure leaves the old loop, an empty slot, or a
 * snapshot that says where the loop is kept. Three changes are offered: write a whole loop, write
 * some files into a loop, or erase. Each first runs prepare, which checks the slot against the
 * model, finds the memory's base folder, cleans recorded half-written parts once, and looks at
 * what the slot holds. For writes a room check follows, then a snapshot of any existing loop into
 * the SnapshotStore. Last comes runChange, which tries the step twice inside a LoopUpdate and
 * falls back on the step's undo, or on its gone message when the pedal is lost.
 */
#include "device/safeslotwrite.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "core/pedalmodels.h"
#include "device/halfwrittenslots.h"
#include "device/jdeviceinterface.h"
#include "device/loopupdate.h"
#include "device/pedalmemory.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

// Sums the sizes recorded in the source, not what is on disk now; the sum is both the room needed
// and the progress total.
qint64 sourceBytes(const stSlotSource& source)
{
    qint64 total = 0;
    for (const stBackupFile& file : source.files)
        total += file.iSize;
    return total;
}

// The pedal's own words for the last failure, or the fallback.
QString pedalReason(const QString& strFallback)
{
    // Callers clear the failure text before each request, so an older failure is not reported as
    // this one.
    const QString text = ZentrelClient::lastFailureText();
    return text.isEmpty() ? strFallback : QStringLiteral("the pedal said \"%1\"").arg(text);
}

} // namespace

// The connection generation is taken here so that answers() can tell a reconnected pedal from the
// one this writer started on.
SafeSlotWriter::SafeSlotWriter(JDeviceInterface& facade, SnapshotStore& store, E_VERIFY_WRITES eVerify)
    : m_facade(facade)
    , m_client(*facade.client())
    , m_store(store)
    , m_eVerify(eVerify)
    , m_iGeneration(facade.connectionGeneration())
{
    const ZentrelClient::sDeviceInfo info = facade.deviceInfo();
    // checkSlot treats a count of 0 as a model it does not know and refuses every slot.
    m_iSlotCount = pedalmodels::slotsPerMemory(info.name);
    m_strModel = info.name;
    // The store is told which pedal this is before any snapshot is added.
    m_store.setDevice(info, facade.devicePath());
}

SafeSlotWriter::~SafeSlotWriter()
{
    // Pruning runs once, when the writer goes away, after all of its changes.
    m_store.prune();
}

QString SafeSlotWriter::slotWords(bool bInternal, int iSlot)
{
    return pedalmemory::slotWords(bInternal, iSlot);
}

// Slots count from 1: with a count of 4, slots 1 to 4 pass and 5 fails with "slots 1 to 4".
bool SafeSlotWriter::checkSlot(int iSlot, QString& strError) const
{
    if (iSlot >= 1 && iSlot <= m_iSlotCount)
        return true;
    if (m_iSlotCount == 0) {
        // Which slots an unknown model has is anybody's guess: nothing is written to it.
        strError = QStringLiteral("the pedal reports itself as \"%1\", a model Loopdesk does not know, so "
                                  "nothing is written to it")
                       .arg(m_strModel);
        return false;
    }
    strError
        = QStringLiteral("slot %1 does not exist on this pedal (slots 1 to %2)").arg(iSlot).arg(m_iSlotCount);
    return false;
}

// Each memory's base folder is asked for once and cached in m_bases; later calls return the cached
// folder without asking the pedal.
bool SafeSlotWriter::baseFolder(bool bInternal, QString& strBase, QString& strError)
{
    if (m_bases.contains(bInternal)) {
        strBase = m_bases.value(bInternal);
        return true;
    }
    if (!bInternal) {
        qint32 card = 0;
        if (m_client.GetProperty({}, JDeviceInterface::kPropCard, &card) != 0) {
            strError = QStringLiteral("the pedal does not answer");
            return false;
        }
        // Only a card property of exactly 1 counts as a card being in.
        if (card != 1) {
            strError = QStringLiteral("the pedal has no memory card");
            return false;
        }
    }
    QString base;
    if (!pedalmemory::baseFolder(m_client, bInternal, base, strError))
        return false;
    m_bases.insert(bInternal, base);
    strBase = base;
    return true;
}

// Paths become relative by cutting the folder and one separator: for folder "/tmp/s",
// "/tmp/s/a/b.wav" becomes "a/b.wav". An empty folder gives an empty source and true; writeSlot
// then refuses it.
bool SafeSlotWriter::sourceFromFolder(
    const QString& strFolder, stSlotSource& source, QString& strError, bool bHash)
{
    source = stSlotSource();
    source.strLocalFolder = strFolder;
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        stBackupFile file;
        file.strPath = path.mid(strFolder.size() + 1);
        const QFileInfo info(path);
        file.iSize = info.size();
        // Only regular files are sent: a FIFO would hold the write up for ever.
        if (bHash ? !backupmanifest::hashFile(path, file.strSha256, file.iSize)
                  : !info.isFile() || !info.isReadable()) {
            strError = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        source.files.append(file);
    }
    // Sorted by path so the order does not depend on how the directory iterator walked the folder.
    std::sort(source.files.begin(), source.files.end(),
        [](const stBackupFile& a, const stBackupFile& b) { return a.strPath < b.strPath; });
    return true;
}

// The pedal this writer started on is still there: the same connection, and it answers.
bool SafeSlotWriter::answers()
{
    // A changed generation means a reconnect, and is treated as gone without asking; otherwise any
    // answer to the card property counts.
    if (m_facade.connectionGeneration() != m_iGeneration)
        return false;
    qint32 value = 0;
    return m_client.GetProperty({}, JDeviceInterface::kPropCard, &value) == 0;
}

// A failed info request means no answer. A missing slot is not an error: it returns true with
// bExists false and 0 bytes. An existing slot is listed with sizes, and the sizes are summed.
bool SafeSlotWriter::existingSlot(const QString& strRemote, bool& bExists, qint64& iBytes, QString& strError,
    QList<remotefiles::stRemoteFile>* pFiles)
{
    bExists = false;
    iBytes = 0;
    FileSystemEntryInfo info;
    if (m_client.GetInfo(strRemote, true, &info) != 0) {
        strError = QStringLiteral("the pedal does not answer");
        return false;
    }
    if (!info.exists)
        return true;
    bExists = true;
    QList<remotefiles::stRemoteFile> files;
    if (!remotefiles::list(m_client, strRemote, files, strError))
        return false;
    for (const remotefiles::stRemoteFile& file : std::as_const(files))
        iBytes += file.iSize;
    if (pFiles != nullptr)
        *pFiles = files;
    return true;
}

bool SafeSlotWriter::freeBytes(bool bInternal, qint64& iBytes, QString& strError)
{
    qint32 freeKiB = 0;
    if (m_client.GetProperty(
            {}, bInternal ? JDeviceInterface::kPropFreeInt : JDeviceInterface::kPropFreeExt, &freeKiB)
        != 0) {
        strError = QStringLiteral("the pedal does not answer");
        return false;
    }
    // The pedal reports KiB, and a negative report is taken as 0: 2048 becomes 2,097,152 bytes.
    iBytes = std::max<qint64>(0, freeKiB) * 1024;
    return true;
}

// A negative iFree means not known, and the pedal is asked. The bytes being replaced count as free
// because they go: needing 5 MB with 1 MB free and 4 MB replaced fits.
bool SafeSlotWriter::roomFor(
    bool bInternal, qint64 iNeeded, qint64 iReplaced, QString& strError, qint64 iFree)
{
    qint64 free = iFree;
    if (free < 0 && !freeBytes(bInternal, free, strError))
        return false;
    if (iNeeded <= free + iReplaced)
        return true;
    strError = pedalmemory::notEnoughRoom(bInternal, iNeeded - iReplaced, free);
    return false;
}

bool SafeSlotWriter::snapshot(bool bInternal, int iSlot, const QString& strRemote,
    const QList<remotefiles::stRemoteFile>& files, QString& strError)
{
    // Runs before anything is written, so a failed snapshot leaves the slot untouched.
    announce(E_STEP::KeepingOldLoop);
    QString why;
    // The store gets the listing that prepare already made of the slot.
    if (m_store.addSlot(m_client, bInternal, iSlot, strRemote, why, &files))
        return true;
    strError = QStringLiteral("%1 was left as it is: it could not be snapshotted first (%2)")
                   .arg(slotWords(bInternal, iSlot), why);
    return false;
}

// Empty when the store has no current snapshot of this slot.
stSlotSource SafeSlotWriter::snapshotSource(bool bInternal, int iSlot) const
{
    stSlotSource source;
    const stBackupSlot* slot = m_store.currentSlot(bInternal, iSlot);
    if (slot != nullptr) {
        source.strLocalFolder = backupmanifest::slotFolder(m_store.currentFolder(), *slot);
        source.files = slot->files;
    }
    return source;
}

bool SafeSlotWriter::removePart(
    bool bInternal, int iSlot, const QString& strRemote, const stSlotSource& source)
{
    FileSystemEntryInfo info;
    const QString pedal = SnapshotStore::pedalId(m_facade.deviceInfo());
    // Two cases skip the pedal and only record the part for later removal: no remote path, or a
    // different connection. Otherwise it succeeds when the delete works, or when the slot is found
    // missing after a lost answer. Success forgets the record.
    if (!strRemote.isEmpty() && m_facade.connectionGeneration() == m_iGeneration
        && (m_client.DeleteRecursively(strRemote) == 0
            || (m_client.GetInfo(strRemote, true, &info) == 0 && !info.exists))) {
        halfwritten::forget(m_store.root(), pedal, bInternal, iSlot);
        return true;
    }
    rememberWrite(bInternal, iSlot, source);
    return false;
}

// The record holds the local folder and the file paths, fingerprinted so a later clean can
// recognise this write's part.
bool SafeSlotWriter::rememberWrite(bool bInternal, int iSlot, const stSlotSource& source)
{
    QStringList files;
    for (const stBackupFile& file : source.files)
        files << file.strPath;
    return halfwritten::remember(m_store.root(), SnapshotStore::pedalId(m_facade.deviceInfo()),
        {bInternal, iSlot, halfwritten::fingerprint(source.strLocalFolder, files)});
}

void SafeSlotWriter::cleanHalfWritten()
{
    if (m_bCleaned)
        return;
    // The flag is set before cleaning, so a failing clean is not retried by this writer.
    m_bCleaned = true;
    halfwritten::clean(m_client, m_store.root(), m_facade.deviceInfo());
}

QString SafeSlotWriter::goneError(bool bInternal, int iSlot, bool bHadLoop, const stSlotSource& source)
{
    // A slot that was empty is recorded for removal later, since the pedal cannot be reached now;
    // a slot that held a loop has its snapshot marked interrupted.
    if (!bHadLoop) {
        removePart(bInternal, iSlot, QString(), source);
        return QStringLiteral("the pedal went away while %1 was being written; the slot held no loop before, "
                              "and what was written will be removed when the pedal is connected again")
            .arg(slotWords(bInternal, iSlot));
    }
    m_store.markInterrupted(bInternal, iSlot);
    return QStringLiteral(
        "the pedal went away while %1 was being written; its old loop is kept in snapshot %2")
        .arg(slotWords(bInternal, iSlot), m_store.currentId());
}

SafeSlotWriter::Outcome SafeSlotWriter::replace(
    const QString& strRemote, const stSlotSource& source, const Progress& progress, QString& strWhy)
{
    const auto fail = [&](const QString& why) {
        strWhy = why;
        // Whether the pedal still answers decides between a failure to undo and a lost pedal.
        return answers() ? Outcome::E_FAILED : Outcome::E_GONE;
    };
    FileSystemEntryInfo info;
    if (m_client.GetInfo(strRemote, true, &info) != 0)
        return fail(QStringLiteral("the pedal did not answer"));
    // The slot is replaced whole, so that no file of the old loop stays behind.
    if (info.exists && m_client.DeleteRecursively(strRemote) != 0) {
        // The answer may be what was lost: look before giving up.
        if (m_client.GetInfo(strRemote, true, &info) != 0 || info.exists)
            return fail(QStringLiteral("the pedal did not erase the old loop"));
    }
    // Folders are made because the slot folder itself was just removed.
    return send(strRemote, source, progress, strWhy, true);
}

SafeSlotWriter::Outcome SafeSlotWriter::send(const QString& strRemote, const stSlotSource& source,
    const Progress& progress, QString& strWhy, bool bMakeFolders)
{
    const auto fail = [&](const QString& why) {
        strWhy = why;
        return answers() ? Outcome::E_FAILED : Outcome::E_GONE;
    };
    announce(E_STEP::Writing);
    // The slot folder comes first, then each parent folder in order of first use, parents before
    // children: "a/b/x.wav" adds base/a and base/a/b.
    QStringList folders {strRemote};
    for (const stBackupFile& file : source.files) {
        const QStringList parts = file.strPath.split(QLatin1Char('/'));
        QString folder = strRemote;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            folder = slotfolder::joinRemote(folder, parts.at(i));
            if (!folders.contains(folder))
                folders.append(folder);
        }
    }
    for (const QString& folder : std::as_const(folders)) {
        ZentrelClient::clearLastFailureText();
        // Into an existing slot no folder is made; the loop ends on its first pass.
        if (!bMakeFolders)
            break;
        if (m_client.CreateFolder(folder) != 0)
            return fail(pedalReason(QStringLiteral("cannot create %1").arg(folder)));
    }
    const qint64 total = sourceBytes(source);
    qint64 done = 0;
    // The slot's description last: until the rest has arrived, the slot does not pass for a loop.
    QList<stBackupFile> files = source.files;
    // The partition is stable, so the other files keep their path order. Only a file whose
    // relative path equals that first name exactly is moved.
    std::stable_partition(files.begin(), files.end(),
        [](const stBackupFile& file) { return file.strPath != slotfolder::slotFiles().first(); });
    for (const stBackupFile& file : std::as_const(files)) {
        const QString remote = slotfolder::joinRemote(strRemote, file.strPath);
        ZentrelProgress fileProgress;
        if (progress) {
            // done is captured per file: with 1000 bytes sent before, a 400-byte file at 50%
            // reports 1200. The clamp keeps odd percentages inside the file.
            fileProgress = [&progress, done, size = file.iSize, total](int iPercent, const char*) {
                progress(done + size * std::clamp(iPercent, 0, 100) / 100, total);
            };
        }
        // Cleared per file so that pedalReason quotes only this send's failure.
        ZentrelClient::clearLastFailureText();
        if (m_client.SendLocalFile(
                source.strLocalFolder + QLatin1Char('/') + file.strPath, remote, fileProgress)
            != 0)
            return fail(pedalReason(QStringLiteral("sending %1 failed").arg(remote)));
        done += file.iSize;
        if (progress)
            progress(done, total);
    }
    return Outcome::E_DONE;
}

bool SafeSlotWriter::prepare(
    bool bInternal, int iSlot, bool bMustHoldLoop, stSlotLook& target, QString& strError)
{
    QString base;
    if (!checkSlot(iSlot, strError) || !baseFolder(bInternal, base, strError))
        return false;
    // Cleaning happens before the slot is looked at, so the look sees the slot after recorded
    // leftovers are dealt with.
    cleanHalfWritten();
    target.bInternal = bInternal;
    target.iSlot = iSlot;
    target.strWhere = slotWords(bInternal, iSlot);
    target.strRemote = slotfolder::joinRemote(base, slotfolder::remoteName(iSlot));
    if (!existingSlot(target.strRemote, target.bExists, target.iBytes, strError, &target.files))
        return false;
    if (bMustHoldLoop && !target.bExists) {
        strError = QStringLiteral("%1 is empty").arg(target.strWhere);
        return false;
    }
    return true;
}

bool SafeSlotWriter::runChange(
    bool bInternal, int iSlot, const stSlotLook& target, const stChange& step, QString& strError)
{
    const LoopUpdate update(m_client);
    // Nothing has been touched when the update cannot begin, so no undo runs.
    if (!update.begun()) {
        strError = QStringLiteral("the pedal refused to begin updating %1; nothing was changed")
                       .arg(target.strWhere);
        return false;
    }
    QString why;
    // Two tries at most. A lost pedal stops at once with the gone message. Success clears any
    // interrupted mark on the slot. After two plain failures the undo gets the last reason.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Outcome outcome = step.attempt(why);
        if (outcome == Outcome::E_DONE) {
            m_store.clearInterrupted(bInternal, iSlot);
            return true;
        }
        if (outcome == Outcome::E_GONE) {
            strError = step.gone();
            return false;
        }
        J_LOG_WARNING("%s %s failed (%s)%s", step.szVerb, qUtf8Printable(target.strWhere),
            qUtf8Printable(why), attempt == 0 ? ", trying once more" : "");
    }
    strError = step.undo(why);
    return false;
}

SafeSlotWriter::Outcome SafeSlotWriter::putBack(
    const QString& strRemote, const stSlotSource& old, bool bWhole, QString& strWhy)
{
    announce(E_STEP::PuttingBack);
    // Its own writing and checking are part of putting back.
    const StepHook quiet = std::exchange(m_step, nullptr);
    const auto restore = qScopeGuard([this, &quiet] { m_step = quiet; });
    const Outcome back
        = bWhole ? replace(strRemote, old, nullptr, strWhy) : send(strRemote, old, nullptr, strWhy, false);
    // A put-back is always checked in full, whatever verification the writer was made with.
    return back == Outcome::E_DONE ? check(strRemote, old, E_VERIFY_FULL, strWhy) : back;
}

bool SafeSlotWriter::look(bool bInternal, int iSlot, stSlotLook& state, QString& strError)
{
    // free bytes are filled in so that writeSlot, given this look, can skip asking for them again.
    state = stSlotLook();
    return prepare(bInternal, iSlot, false, state, strError)
        && freeBytes(bInternal, state.iFreeBytes, strError);
}

bool SafeSlotWriter::writeSlot(bool bInternal, int iSlot, const stSlotSource& source,
    const Progress& progress, QString& strError, const stSlotLook* pLook)
{
    J_TRACE();
    if (source.files.isEmpty()) {
        strError = QStringLiteral("nothing to write into %1").arg(slotWords(bInternal, iSlot));
        return false;
    }
    stSlotLook target;
    // A look is reused only when it describes the same memory and slot; otherwise the slot is
    // looked at afresh.
    if (pLook != nullptr && pLook->bInternal == bInternal && pLook->iSlot == iSlot)
        target = *pLook;
    else if (!prepare(bInternal, iSlot, false, target, strError))
        return false;
    if (!roomFor(bInternal, sourceBytes(source), target.iBytes, strError, target.iFreeBytes))
        return false;
    // An existing loop is snapshotted before anything is written; an empty slot has nothing to
    // keep.
    if (target.bExists && !snapshot(bInternal, iSlot, target.strRemote, target.files, strError))
        return false;
    const QString& where = target.strWhere;
    const QString& remote = target.strRemote;
    const stChange write {
        "Writing",
        [&](QString& strWhy) {
            const Outcome sent = replace(remote, source, progress, strWhy);
            return sent == Outcome::E_DONE ? check(remote, source, m_eVerify, strWhy) : sent;
        },
        [&]() { return goneError(bInternal, iSlot, target.bExists, source); },
        [&](const QString& strWhy) {
            if (!target.bExists) {
                // Nothing was there before: leave the slot empty rather than half-written.
                return removePart(bInternal, iSlot, remote, source)
                    ? QStringLiteral("writing %1 failed (%2); the slot is empty as it was").arg(where, strWhy)
                    : QStringLiteral("writing %1 failed (%2); what was written could not be removed yet and "
                                     "will be removed at the next command or detection of the pedal")
                          .arg(where, strWhy);
            }
            QString rollback;
            // The old loop is written back whole from the snapshot, replacing whatever the failed
            // write left.
            switch (putBack(remote, snapshotSource(bInternal, iSlot), true, rollback)) {
            case Outcome::E_DONE:
                return QStringLiteral("writing %1 failed (%2); its old loop was restored").arg(where, strWhy);
            case Outcome::E_GONE:
                return goneError(bInternal, iSlot, true, source);
            case Outcome::E_FAILED:
                break;
            }
            m_store.markInterrupted(bInternal, iSlot);
            return QStringLiteral(
                "writing %1 failed (%2), and its old loop could not be written back (%3): it "
                "is kept in snapshot %4")
                .arg(where, strWhy, rollback, m_store.currentId());
        },
    };
    // The write into an empty slot is recorded before its first byte: a process killed half-way
    // (kill -9, a power cut) leaves a part the next command or detection can prove is its own and
    // remove. A finished write forgets it.
    const bool recorded = !target.bExists && rememberWrite(bInternal, iSlot, source);
    const bool done = runChange(bInternal, iSlot, target, write, strError);
    if (recorded && done)
        halfwritten::forget(m_store.root(), SnapshotStore::pedalId(m_facade.deviceInfo()), bInternal, iSlot);
    return done;
}

bool SafeSlotWriter::replaceFiles(bool bInternal, int iSlot, const stSlotSource& source, QString& strError)
{
    J_TRACE();
    stSlotLook target;
    // The slot must hold a loop, since only the named files are written into it.
    if (!prepare(bInternal, iSlot, true, target, strError))
        return false;
    qint64 replaced = 0;
    // Only existing files whose relative path matches a file being written count as replaced. With
    // old a (10) and b (20) and new b (25) and c (5), 20 is replaced and 30 is needed.
    for (const remotefiles::stRemoteFile& file : std::as_const(target.files)) {
        if (std::any_of(source.files.cbegin(), source.files.cend(),
                [&file](const stBackupFile& f) { return f.strPath == file.strRelative; }))
            replaced += file.iSize;
    }
    if (!roomFor(bInternal, sourceBytes(source), replaced, strError)
        || !snapshot(bInternal, iSlot, target.strRemote, target.files, strError))
        return false;
    const QString& where = target.strWhere;
    const QString& remote = target.strRemote;
    const stChange rewrite {
        "Writing into",
        [&](QString& strWhy) {
            const Outcome sent = send(remote, source, nullptr, strWhy, false);
            return sent == Outcome::E_DONE ? check(remote, source, m_eVerify, strWhy) : sent;
        },
        [&]() { return goneError(bInternal, iSlot, true, source); },
        [&](const QString& strWhy) {
            // The files as they were, from the snapshot.
            stSlotSource old = snapshotSource(bInternal, iSlot);
            // Only snapshot files whose paths were written are sent back; files new to the slot
            // are not in the snapshot and stay.
            old.files.removeIf([&source](const stBackupFile& f) {
                return std::none_of(source.files.cbegin(), source.files.cend(),
                    [&f](const stBackupFile& g) { return g.strPath == f.strPath; });
            });
            QString rollback;
            switch (putBack(remote, old, false, rollback)) {
            case Outcome::E_DONE:
                return QStringLiteral("writing into %1 failed (%2); it was put back as it was")
                    .arg(where, strWhy);
            case Outcome::E_GONE:
                return goneError(bInternal, iSlot, true, source);
            case Outcome::E_FAILED:
                break;
            }
            m_store.markInterrupted(bInternal, iSlot);
            return QStringLiteral(
                "writing into %1 failed (%2), and it could not be put back (%3): its loop is "
                "kept in snapshot %4")
                .arg(where, strWhy, rollback, m_store.currentId());
        },
    };
    return runChange(bInternal, iSlot, target, rewrite, strError);
}

bool SafeSlotWriter::slotBytes(bool bInternal, int iSlot, bool& bFilled, qint64& iBytes, QString& strError)
{
    QString base;
    if (!checkSlot(iSlot, strError) || !baseFolder(bInternal, base, strError))
        return false;
    // Same checks as prepare, but no cleanup runs and the file listing is not kept.
    return existingSlot(
        slotfolder::joinRemote(base, slotfolder::remoteName(iSlot)), bFilled, iBytes, strError);
}

bool SafeSlotWriter::slotFolders(bool bInternal, QSet<QString>& names, QString& strError)
{
    QString base;
    if (!baseFolder(bInternal, base, strError))
        return false;
    QStringList files;
    QStringList folders;
    if (m_client.GetFolderContents(base, &files, &folders) != 0) {
        strError = QStringLiteral("cannot list %1 on the pedal").arg(base);
        return false;
    }
    // Every folder under the base folder counts, slot-like or not; files there are ignored.
    names = QSet<QString>(folders.cbegin(), folders.cend());
    return true;
}

bool SafeSlotWriter::eraseSlot(bool bInternal, int iSlot, QString& strError)
{
    J_TRACE();
    stSlotLook target;
    // The slot must hold a loop, and the loop is snapshotted before the erase.
    if (!prepare(bInternal, iSlot, true, target, strError)
        || !snapshot(bInternal, iSlot, target.strRemote, target.files, strError))
        return false;
    const QString& where = target.strWhere;
    const QString& remote = target.strRemote;
    const stChange erase {
        "Erasing",
        [&](QString& strWhy) {
            ZentrelClient::clearLastFailureText();
            if (m_client.DeleteRecursively(remote) == 0)
                return Outcome::E_DONE;
            strWhy = pedalReason(QStringLiteral("no answer"));
            // A lost answer is not a refusal: look before reporting.
            FileSystemEntryInfo info;
            if (m_client.GetInfo(remote, true, &info) == 0 && !info.exists)
                return Outcome::E_DONE;
            return answers() ? Outcome::E_FAILED : Outcome::E_GONE;
        },
        [&]() {
            m_store.markInterrupted(bInternal, iSlot);
            return QStringLiteral(
                "the pedal went away while %1 was being erased; its loop is kept in snapshot %2")
                .arg(where, m_store.currentId());
        },
        [&](const QString& strWhy) {
            // The pedal refused; whatever it removed before refusing is put back.
            const stSlotSource old = snapshotSource(bInternal, iSlot);
            QString rollback;
            // A refused erase may have removed nothing: when sizes still match the snapshot, the
            // loop is reported unchanged and nothing is written.
            if (check(remote, old, E_VERIFY_SIZE_ONLY, rollback) == Outcome::E_DONE)
                return QStringLiteral("the pedal did not erase %1 (%2); its loop is unchanged")
                    .arg(where, strWhy);
            // Otherwise the whole loop is written back from the snapshot and checked in full.
            if (putBack(remote, old, true, rollback) == Outcome::E_DONE)
                return QStringLiteral("the pedal did not erase %1 (%2); its loop was restored")
                    .arg(where, strWhy);
            m_store.markInterrupted(bInternal, iSlot);
            return QStringLiteral(
                "the pedal did not erase %1 (%2) and left it damaged; its loop is kept in snapshot %3")
                .arg(where, strWhy, m_store.currentId());
        },
    };
    if (!runChange(bInternal, iSlot, target, erase, strError))
        return false;
    // Reached only after a successful erase. iSlot is at least 1 here, because prepare checked it.
    m_facade.deleteLoopInfoForSynch(static_cast<unsigned int>(iSlot), bInternal);
    return true;
}
