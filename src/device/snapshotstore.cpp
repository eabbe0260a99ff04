/*
 * Keeps snapshots of pedal slots on this computer before those slots are changed. Each set is a
 * folder root/id/pedalId that holds a JSON manifest and one folder per copied slot. m_current is
 * the open set: addSlot opens it on first use, then copies each slot's files only once and records
 * them in the manifest. An "interrupted" file in a set lists the slots whose writes did not
 * finish, and clearInterrupted removes a slot from that file in every set of the pedal. list and
 * load read sets back from disk, resume reopens only the newest set of a pedal, and prune removes
 * the oldest sets beyond the count and byte limits.
 */
#include "device/snapshotstore.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "core/paths.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"
#include "device/streamkeeper.h"
#include "link/zentrelwire.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace {
// Caps the manifest read, so an oversized file is refused rather than loaded whole.
constexpr qint64 kMaxManifestSize = 16 * 1024 * 1024;
constexpr qint64 kMaxMarksSize = 65536;
// The file sits in a set's pedal folder and holds one "internal N" or "external N" line per slot.
const QString kInterruptedFile = QStringLiteral("interrupted");

QString memoryKey(bool bInternal)
{
    // These words must match the two that readInterrupted accepts.
    return bInternal ? QStringLiteral("internal") : QStringLiteral("external");
}

// Separates a failure on the pedal side from a failure on the local disk, so that addSlot can give
// the right message.
enum class E_FETCH { Done, NotRead, NotWritten };

// One file of the slot, written and hashed as its blocks arrive (on a thread of its own,
// between the exchanges) so that no second pass over the bytes is needed.
E_FETCH fetchFile(
    ZentrelClient& client, const QString& strRemote, const QString& strLocal, stBackupFile& entry)
{
    qint64 handle = 0;
    qint64 size = 0;
    if (client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &size) != 0)
        return E_FETCH::NotRead;
    // A negative or oversized announced size is refused before any local file is created, and the
    // handle is closed first.
    if (size < 0 || size > zentrelwire::kMaxFetchBytes) {
        client.CloseRemoteFile(handle);
        return E_FETCH::NotRead;
    }
    StreamKeeper kept(strLocal);
    QByteArray block(zentrelwire::kMaxDataPerBlock, Qt::Uninitialized);
    // When the local file cannot be opened, the loop never runs and the result stays NotWritten.
    E_FETCH result = kept.isOpen() ? E_FETCH::Done : E_FETCH::NotWritten;
    qint64 done = 0;
    while (result == E_FETCH::Done && done < size) {
        // Never asks for more than is left of the announced size.
        const int want = static_cast<int>(std::min<qint64>(block.size(), size - done));
        int count = 0;
        // A read that returns no bytes means the file is shorter than announced, so it counts as a
        // pedal failure.
        if (client.ReadRemoteFile(handle, block.data(), want, &count) != 0 || count <= 0) {
            result = E_FETCH::NotRead;
        } else if (!kept.ok()) {
            result = E_FETCH::NotWritten;
        } else {
            kept.add(block.constData(), count);
            done += count;
        }
    }
    // A failed close or finish only changes a Done result; an earlier failure is kept.
    if (client.CloseRemoteFile(handle) != 0 && result == E_FETCH::Done)
        result = E_FETCH::NotRead;
    if (!kept.finish() && result == E_FETCH::Done)
        result = E_FETCH::NotWritten;
    // Records the bytes actually received, which addSlot compares with the listed size.
    entry.iSize = done;
    entry.strSha256 = kept.digest();
    return result;
}

// The slot's files must be on the disk, not only in a cache, before the slot they copy is
// changed: synced together, which costs one journal commit rather than one per file.
bool syncFiles(const QStringList& lstPaths, QString& strFailed)
{
    for (const QString& path : lstPaths) {
        QFile file(path);
        // A file that cannot be opened counts as not synced, and its path is reported.
        if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0) {
            strFailed = path;
            return false;
        }
    }
    return true;
}

qint64 folderBytes(const QString& strFolder)
{
    qint64 total = 0;
    // Symbolic links are skipped, so the total counts only files stored in the folder tree.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

QList<QPair<bool, int>> readInterrupted(const QString& strFolder)
{
    QList<QPair<bool, int>> marks;
    const QString path = strFolder + QLatin1Char('/') + kInterruptedFile;
    // A dangling symbolic link fails exists(), but it is passed on to the bounded read rather than
    // treated as absent.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return marks;
    QByteArray text;
    QString why;
    if (!boundedread::readAll(path, kMaxMarksSize, text, why)) {
        J_LOG_WARNING("Interrupted writes not read: %s", qUtf8Printable(why));
        return marks;
    }
    // Lines with other than two words, with an unknown memory, or with a slot below 1 are skipped:
    // "internal 7" gives (true, 7), and "internal 0" is dropped.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        bool ok = false;
        const int slot = words.size() == 2 ? words.at(1).toInt(&ok) : 0;
        if (ok && slot > 0 && (words.at(0) == "internal" || words.at(0) == "external"))
            marks.append({words.at(0) == "internal", slot});
    }
    return marks;
}
} // namespace

SnapshotStore::SnapshotStore(QString strRoot, int iMaxSets, qint64 iMaxBytes)
    : m_strRoot(std::move(strRoot))
    , m_iMaxSets(iMaxSets)
    , m_iMaxBytes(iMaxBytes)
{
}

QString SnapshotStore::defaultRoot()
{
    return paths::libraryFolder() + QStringLiteral("/Snapshots");
}

QString SnapshotStore::pedalId(const ZentrelClient::sDeviceInfo& info)
{
    // The GUID becomes a folder name only when it is short and made of letters, digits, '-' and
    // '_'. Otherwise the ids are used as four hex digits each: family 0x1a and device 3 give
    // "device-001a-0003".
    if (slotfolder::isSafeName(info.guid) && info.guid.size() <= 64
        && std::all_of(info.guid.cbegin(), info.guid.cend(),
            [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'); }))
        return info.guid;
    return QStringLiteral("device-%1-%2")
        .arg(info.familyId, 4, 16, QLatin1Char('0'))
        .arg(info.deviceId, 4, 16, QLatin1Char('0'));
}

void SnapshotStore::setDevice(const ZentrelClient::sDeviceInfo& info, const QString& strDevicePath)
{
    // Read only when a new set opens, so a change here does not reach a set that is already open.
    m_device = info;
    m_strDevicePath = strDevicePath;
}

bool SnapshotStore::writeManifest(QString& strError) const
{
    // QSaveFile keeps the previous manifest until commit succeeds.
    QSaveFile file(m_current.strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName));
    const QByteArray json = backupmanifest::toJson(m_current.manifest);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        strError = QStringLiteral("cannot write the snapshot manifest in %1").arg(m_current.strFolder);
        return false;
    }
    return true;
}

const stBackupSlot* SnapshotStore::currentSlot(bool bInternal, int iSlot) const
{
    for (const stBackupSlot& slot : m_current.manifest.slots)
        if (slot.bInternal == bInternal && slot.iSlot == iSlot)
            return &slot;
    return nullptr;
}

bool SnapshotStore::addSlot(ZentrelClient& client, bool bInternal, int iSlot, const QString& strRemote,
    QString& strError, const QList<remotefiles::stRemoteFile>* pListed)
{
    // A slot already in the open set is not copied again, so the set keeps the slot's state from
    // before its first change.
    if (currentSlot(bInternal, iSlot) != nullptr)
        return true;
    // A set this call opens and no slot reaches is removed again: an empty set would be listed
    // as a snapshot that restores nothing.
    const bool bNewSet = m_current.strId.isEmpty();
    const auto dropNewSet = [&] {
        if (!bNewSet)
            return;
        QDir(m_strRoot + QLatin1Char('/') + m_current.strId).removeRecursively();
        m_current = stSet();
    };
    if (bNewSet) {
        const QString pedal = pedalId(m_device);
        QString id = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // Repeats on a collision: id "T" becomes "T.2", and section() drops the old suffix so that
        // the next try is "T.3", not "T.2.3".
        for (int n = 2; QFileInfo::exists(m_strRoot + QLatin1Char('/') + id); ++n)
            id = id.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".%1").arg(n);
        stSet set;
        set.strId = id;
        set.strPedalId = pedal;
        set.strFolder = m_strRoot + QLatin1Char('/') + id + QLatin1Char('/') + pedal;
        // The set is marked complete from the start, and the manifest is written at once, before
        // any slot is in it.
        set.manifest.bComplete = true;
        set.manifest.created = QDateTime::currentDateTimeUtc();
        set.manifest.strDeviceName = m_device.name;
        set.manifest.strDevicePath = m_strDevicePath;
        set.manifest.strDeviceGuid = m_device.guid;
        set.manifest.iFamilyId = m_device.familyId;
        set.manifest.iDeviceId = m_device.deviceId;
        set.manifest.iFirmwareVersion = m_device.firmwareVersion;
        set.manifest.strReason = m_strReason;
        if (!QDir().mkpath(set.strFolder)) {
            strError = QStringLiteral("cannot create the snapshot folder %1").arg(set.strFolder);
            return false;
        }
        m_current = set;
        if (!writeManifest(strError)) {
            dropNewSet();
            return false;
        }
    }

    stBackupSlot slot;
    slot.bInternal = bInternal;
    slot.iSlot = iSlot;
    slot.strFolder = slotfolder::remoteName(iSlot);
    const QString local = backupmanifest::slotFolder(m_current.strFolder, slot);
    // Removes the partial local copy, and also the whole set when this call opened it.
    const auto fail = [&](const QString& why) {
        QDir(local).removeRecursively();
        dropNewSet();
        strError = why;
        return false;
    };
    QList<remotefiles::stRemoteFile> files;
    QString why;
    // A listing the caller already has is reused, so the folder is not listed a second time.
    if (pListed != nullptr)
        files = *pListed;
    else if (!remotefiles::list(client, strRemote, files, why))
        return fail(why);
    // Clears anything left by an earlier failed copy of the same slot.
    QDir(local).removeRecursively();
    QStringList written;
    for (const remotefiles::stRemoteFile& file : std::as_const(files)) {
        const QString path = local + QLatin1Char('/') + file.strRelative;
        const QString remote = slotfolder::joinRemote(strRemote, file.strRelative);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return fail(QStringLiteral("cannot create a folder for %1").arg(path));
        stBackupFile entry {file.strRelative, 0, QString()};
        switch (fetchFile(client, remote, path, entry)) {
        case E_FETCH::Done:
            break;
        case E_FETCH::NotRead:
            return fail(QStringLiteral("reading %1 from the pedal failed").arg(remote));
        case E_FETCH::NotWritten:
            return fail(QStringLiteral("cannot write %1").arg(path));
        }
        // A size that differs from the listing means the file changed or was cut short between the
        // listing and the fetch.
        if (entry.iSize != file.iSize)
            return fail(QStringLiteral("%1 arrived with %2 of %3 bytes")
                            .arg(remote, QString::number(entry.iSize), QString::number(file.iSize)));
        slot.files.append(entry);
        written << path;
    }
    if (QString failed; !syncFiles(written, failed))
        return fail(QStringLiteral("cannot write %1").arg(failed));
    // The hashes are of the bytes written; reading them back would read the page cache, not
    // the disk, at the cost of a second pass over every file. What is checked is that the files
    // the manifest will promise are there with their sizes.
    stBackupManifest check;
    check.slots.append(slot);
    // Only the sizes are checked, because the hashes were taken from the bytes as they were
    // written.
    if (!backupmanifest::verify(m_current.strFolder, check, why, backupmanifest::E_CHECK::Sizes))
        return fail(why);
    m_current.manifest.slots.append(slot);
    if (!writeManifest(why)) {
        // Taken out again, so that the set in memory matches the manifest on disk.
        m_current.manifest.slots.removeLast();
        return fail(why);
    }
    return true;
}

void SnapshotStore::writeInterrupted(const stSet& set)
{
    const QString path = set.strFolder + QLatin1Char('/') + kInterruptedFile;
    // An empty list removes the file instead of leaving it empty.
    if (set.interrupted.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const auto& mark : set.interrupted)
        file.write(QStringLiteral("%1 %2\n").arg(memoryKey(mark.first)).arg(mark.second).toUtf8());
    // Failures to open or commit are ignored, and the previous file stays as it was.
    file.commit();
}

bool SnapshotStore::markInterrupted(bool bInternal, int iSlot)
{
    // Gives false when no set is open, because there is no set folder to mark.
    if (m_current.strId.isEmpty())
        return false;
    if (!m_current.interrupted.contains(qMakePair(bInternal, iSlot)))
        m_current.interrupted.append({bInternal, iSlot});
    writeInterrupted(m_current);
    return true;
}

void SnapshotStore::clearInterrupted(bool bInternal, int iSlot)
{
    m_current.interrupted.removeAll(qMakePair(bInternal, iSlot));
    // Also rewrites the file of every stored set of this pedal, including the open set's file on
    // disk.
    clearInterrupted(m_strRoot, pedalId(m_device), bInternal, iSlot);
}

void SnapshotStore::clearInterrupted(
    const QString& strRoot, const QString& strPedalId, bool bInternal, int iSlot)
{
    const auto mark = qMakePair(bInternal, iSlot);
    // Only the sets of this pedal that hold marks are read.
    const QStringList ids = QDir(strRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& id : ids) {
        stSet set;
        set.strFolder = strRoot + QLatin1Char('/') + id + QLatin1Char('/') + strPedalId;
        // Sets without a marks file are skipped without being read.
        if (!QFileInfo::exists(set.strFolder + QLatin1Char('/') + kInterruptedFile))
            continue;
        set.interrupted = readInterrupted(set.strFolder);
        if (set.interrupted.removeAll(mark) > 0)
            writeInterrupted(set);
    }
}

bool SnapshotStore::load(const QString& strId, stSet& set, QString& strError) const
{
    // Checks the id before it is joined to the root, so "..", or a name with a slash, cannot reach
    // outside it.
    if (!slotfolder::isSafeName(strId)) {
        strError = QStringLiteral("'%1' is not a snapshot id").arg(strId);
        return false;
    }
    const QDir dir(m_strRoot + QLatin1Char('/') + strId);
    const QStringList pedals = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (!dir.exists() || pedals.isEmpty()) {
        strError = QStringLiteral("there is no snapshot %1").arg(strId);
        return false;
    }
    set = stSet();
    set.strId = strId;
    // Uses the first pedal folder in name order; any other pedal folders in the set are ignored.
    set.strPedalId = pedals.first();
    set.strFolder = dir.filePath(pedals.first());
    set.interrupted = readInterrupted(set.strFolder);
    // Counts the whole id folder, the manifest and the marks included, for prune.
    set.iBytes = folderBytes(dir.path());
    QByteArray json;
    QString why;
    if (!boundedread::readAll(set.strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName),
            kMaxManifestSize, json, why)) {
        strError = QStringLiteral("snapshot %1 has no readable manifest (%2)").arg(strId, why);
        return false;
    }
    if (!backupmanifest::fromJson(json, set.manifest, why)) {
        strError = QStringLiteral("snapshot %1: %2").arg(strId, why);
        return false;
    }
    return true;
}

bool SnapshotStore::resume(const QString& strId)
{
    stSet set;
    QString why;
    // Refuses when a set is already open, when the set cannot be loaded, or when it is marked
    // incomplete.
    if (!m_current.strId.isEmpty() || !load(strId, set, why) || !set.manifest.bComplete)
        return false;
    // Only the newest set of the pedal: a write between would have its own set, and going on
    // with an older one would keep a slot's state from before that write.
    const QList<stSet> sets = list();
    // list() is in name order and ids begin with the time, so walking from the end reaches the
    // pedal's newest set first.
    for (auto it = sets.crbegin(); it != sets.crend(); ++it) {
        if (it->strPedalId != set.strPedalId)
            continue;
        if (it->strId != strId)
            return false;
        break;
    }
    m_current = set;
    return true;
}

QList<SnapshotStore::stSet> SnapshotStore::list() const
{
    QList<stSet> sets;
    const QStringList ids = QDir(m_strRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& id : ids) {
        stSet set;
        QString why;
        // A set that cannot be loaded is still listed, as incomplete with its reason and size, so
        // that prune counts it and can remove it.
        if (!load(id, set, why)) {
            set.strId = id;
            set.manifest.bComplete = false;
            set.manifest.strError = why;
            set.iBytes = folderBytes(m_strRoot + QLatin1Char('/') + id);
        }
        sets.append(set);
    }
    return sets;
}

void SnapshotStore::prune(const QString& strAlsoKeep)
{
    // Sets come oldest first, so the oldest are removed first: with a limit of 3 sets and 5
    // stored, the first two go unless one of them is kept.
    QList<stSet> sets = list();
    qint64 total = 0;
    for (const stSet& set : std::as_const(sets))
        total += set.iBytes;
    qsizetype count = sets.size();
    for (const stSet& set : std::as_const(sets)) {
        if (count <= m_iMaxSets && total <= m_iMaxBytes)
            break;
        if (set.strId == m_current.strId || (!strAlsoKeep.isEmpty() && set.strId == strAlsoKeep))
            continue;
        if (!QDir(m_strRoot + QLatin1Char('/') + set.strId).removeRecursively()) {
            J_LOG_WARNING("Cannot remove snapshot %s", qUtf8Printable(set.strId));
            // A set that cannot be removed is not taken off the count or the total, so pruning
            // goes on with the next older set.
            continue;
        }
        --count;
        total -= set.iBytes;
    }
}
