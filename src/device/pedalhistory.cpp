/*
 * Gathers snapshot sets and backups from two SnapshotStore roots into one list of entries, sorted
 * newest first, and derives from it the pedals, slots and interrupted slots the program shows. New
 * backups come either straight from the pedal through pedalstore::backup or by copying an existing
 * backup folder in after checking it. Both kinds get a time-based id that is unique in the root,
 * and both end by pruning the root to its limits while sparing the new id. A failed addition
 * removes its partial folder.
 */
#include "device/pedalhistory.h"

#include "core/boundedread.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/localslot.h"
#include "device/slotfolders.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace pedalhistory {
namespace {
// A manifest larger than 16 MiB is refused by the bounded read rather than loaded.
constexpr qint64 kMaxManifestSize = 16 * 1024 * 1024;

QDateTime whenOf(const stEntry& entry)
{
    if (entry.manifest.created.isValid())
        return entry.manifest.created;
    // A set whose manifest cannot be read is still placed by the time in its name.
    QDateTime named = QDateTime::fromString(entry.strId.left(19), QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // The id's stamp was written from UTC time by freshId, so the parsed value is marked UTC to
    // compare correctly with manifest times. The first 19 characters cover the stamp exactly,
    // which drops any ".2" suffix; an id that does not parse gives an invalid QDateTime.
    named.setTimeSpec(Qt::UTC);
    return named;
}

stEntry entryOf(E_KIND eKind, const SnapshotStore::stSet& set)
{
    stEntry entry;
    entry.eKind = eKind;
    entry.strId = set.strId;
    entry.strFolder = set.strFolder;
    entry.strPedalId = set.strPedalId;
    entry.manifest = set.manifest;
    entry.iBytes = set.iBytes;
    entry.interrupted = set.interrupted;
    // An entry is usable only when its manifest says complete; the manifest's own error becomes
    // the reason when it has one, otherwise a generic one.
    if (!set.manifest.bComplete)
        entry.strProblem
            = set.manifest.strError.isEmpty() ? QStringLiteral("it did not finish") : set.manifest.strError;
    return entry;
}

// A new entry's id: the time, made unique within the root.
QString freshId(const QString& strRoot)
{
    // The stamp has millisecond resolution. If a folder or a hidden ".adding-" folder already has
    // that name, the suffixes .2, .3 and so on are tried until neither exists, for example
    // 20261213-120749-271.2.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString id = stamp;
    for (int n = 2; QFileInfo::exists(strRoot + QLatin1Char('/') + id)
         || QFileInfo::exists(strRoot + QStringLiteral("/.adding-") + id);
         ++n)
        id = stamp + QStringLiteral(".%1").arg(n);
    return id;
}

bool readManifest(const QString& strFolder, stBackupManifest& manifest, QString& strError)
{
    QByteArray json;
    QString why;
    if (!boundedread::readAll(strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName),
            kMaxManifestSize, json, why)) {
        strError = QStringLiteral("%1 is not a backup: it has no readable %2 (%3)")
                       .arg(QDir::toNativeSeparators(strFolder), QLatin1StringView(backupmanifest::kFileName),
                           why);
        return false;
    }
    if (!backupmanifest::fromJson(json, manifest, why)) {
        strError
            = QStringLiteral("%1 is not a usable backup: %2").arg(QDir::toNativeSeparators(strFolder), why);
        return false;
    }
    return true;
}

bool copyFile(const QString& strFrom, const QString& strTo)
{
    // The destination's parent folders are created first, because QFile::copy creates no folders
    // and does not overwrite an existing file.
    return QDir().mkpath(QFileInfo(strTo).path()) && QFile::copy(strFrom, strTo);
}
} // namespace

QString backupsRoot()
{
    return paths::libraryFolder() + QStringLiteral("/Backups");
}

stRoots defaultRoots()
{
    // The order matches stRoots: the snapshot root first, then the backups root.
    return {SnapshotStore::defaultRoot(), backupsRoot()};
}

QList<stEntry> list(const stRoots& roots)
{
    QList<stEntry> entries;
    for (const SnapshotStore::stSet& set : SnapshotStore(roots.strSnapshots).list())
        entries << entryOf(E_KIND::Snapshot, set);
    for (const SnapshotStore::stSet& set : SnapshotStore(roots.strBackups).list())
        entries << entryOf(E_KIND::Backup, set);
    // Sorted by whenOf, newest first; equal times fall back to the id, also descending.
    // stable_sort keeps snapshots ahead of backups when even the ids are equal.
    std::stable_sort(entries.begin(), entries.end(), [](const stEntry& a, const stEntry& b) {
        const QDateTime ta = whenOf(a);
        const QDateTime tb = whenOf(b);
        return ta != tb ? ta > tb : a.strId > b.strId;
    });
    return entries;
}

bool find(const stRoots& roots, E_KIND eKind, const QString& strId, stEntry& entry, QString& strError)
{
    // Only the root that matches the kind is searched; an unknown id fails with the store's error.
    const SnapshotStore store(eKind == E_KIND::Snapshot ? roots.strSnapshots : roots.strBackups);
    SnapshotStore::stSet set;
    if (!store.load(strId, set, strError))
        return false;
    entry = entryOf(eKind, set);
    return true;
}

QString pedalIdOf(const stBackupManifest& manifest)
{
    // A device info is built from the three fields the manifest records and handed to
    // SnapshotStore::pedalId, the same function backup() uses to name the pedal folder.
    ZentrelClient::sDeviceInfo info;
    info.guid = manifest.strDeviceGuid;
    info.familyId = manifest.iFamilyId;
    info.deviceId = manifest.iDeviceId;
    return SnapshotStore::pedalId(info);
}

QList<stPedal> pedals(const QList<stEntry>& lstEntries)
{
    QList<stPedal> found;
    for (const stEntry& entry : lstEntries) {
        // Entries without a pedal id are skipped. The first entry met for each id fixes the order;
        // a later entry supplies the name only when the earlier one had none.
        if (entry.strPedalId.isEmpty())
            continue;
        const auto it = std::find_if(found.begin(), found.end(),
            [&entry](const stPedal& pedal) { return pedal.strPedalId == entry.strPedalId; });
        if (it == found.end())
            found << stPedal {entry.strPedalId, entry.manifest.strDeviceName};
        else if (it->strName.isEmpty())
            it->strName = entry.manifest.strDeviceName;
    }
    return found;
}

QList<stSlot> slots(const stEntry& entry)
{
    QList<stSlot> found;
    for (const stBackupSlot& slot : entry.manifest.slots) {
        stSlot item;
        item.bInternal = slot.bInternal;
        item.iSlot = slot.iSlot;
        item.strFolder = backupmanifest::slotFolder(entry.strFolder, slot);
        item.files = slot.files;
        for (const stBackupFile& file : slot.files)
            item.iBytes += file.iSize;
        // The name and length come from the slot's copy on this computer.
        const stLoop loop = localslot::read(item.strFolder, slot.iSlot);
        item.strName = loop.strName;
        item.fSeconds = loop.fLength;
        item.bInterrupted = entry.interrupted.contains(qMakePair(slot.bInternal, slot.iSlot));
        found << item;
    }
    // Internal (true) comes before external; within each memory, slots go by ascending number.
    std::sort(found.begin(), found.end(), [](const stSlot& a, const stSlot& b) {
        return a.bInternal != b.bInternal ? a.bInternal : a.iSlot < b.iSlot;
    });
    return found;
}

QList<stInterrupted> interrupted(const QString& strSnapshotRoot, const QString& strPedalId)
{
    QList<stInterrupted> found;
    QList<QPair<bool, int>> seen;
    const QList<stEntry> entries = list({strSnapshotRoot, QString()});
    for (const stEntry& entry : entries) {
        // Sets of other pedals, sets with no interrupted slot and unusable sets are skipped.
        if (entry.strPedalId != strPedalId || entry.interrupted.isEmpty() || !entry.usable())
            continue;
        for (const stSlot& slot : slots(entry)) {
            const auto mark = qMakePair(slot.bInternal, slot.iSlot);
            // Entries arrive newest first, so through seen each (memory, slot) pair is reported
            // once, from the newest usable set that marks it interrupted.
            if (!slot.bInterrupted || seen.contains(mark))
                continue;
            seen << mark;
            found << stInterrupted {entry, slot};
        }
    }
    return found;
}

void keepInterrupted(const QString& strSnapshotRoot, const QString& strPedalId, bool bInternal, int iSlot)
{
    SnapshotStore::clearInterrupted(strSnapshotRoot, strPedalId, bInternal, iSlot);
}

bool backup(JDeviceInterface& facade, const QString& strRoot, const stLimits& limits,
    const QString& strReason, const pedalstore::Progress& progress, const JCancelToken* pCancel,
    QString& strId, QString& strError)
{
    // The root must exist before freshId checks names in it.
    if (!QDir().mkpath(strRoot)) {
        strError = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(strRoot));
        return false;
    }
    const QString id = freshId(strRoot);
    // The layout is <root>/<id>/<pedal id>/, and pedalstore::backup refuses a target folder that
    // already exists with contents.
    const QString folder
        = strRoot + QLatin1Char('/') + id + QLatin1Char('/') + SnapshotStore::pedalId(facade.deviceInfo());
    pedalstore::stBackupOptions options;
    options.strReason = strReason;
    options.pCancel = pCancel;
    if (!pedalstore::backup(facade, folder, progress, strError, options)) {
        // Half a backup restores nothing and would only take the place of a whole one.
        QDir(strRoot + QLatin1Char('/') + id).removeRecursively();
        return false;
    }
    // Pruning runs only after a successful backup, so a failed one never costs an older set.
    SnapshotStore(strRoot, limits.iMaxSets, limits.iMaxBytes).prune(id);
    strId = id;
    return true;
}

bool addBackup(const QString& strSource, const QString& strRoot, const stLimits& limits,
    const pedalstore::Progress& progress, const JCancelToken* pCancel, QString& strId, QString& strError)
{
    stBackupManifest manifest;
    // Nothing is written until the source passes every check: a readable manifest, complete, only
    // slot-folder file names, and its hashes.
    if (!readManifest(strSource, manifest, strError))
        return false;
    const QString shown = QDir::toNativeSeparators(strSource);
    if (!manifest.bComplete) {
        strError
            = QStringLiteral("%1 is an incomplete backup (%2)")
                  .arg(shown,
                      manifest.strError.isEmpty() ? QStringLiteral("it did not finish") : manifest.strError);
        return false;
    }
    qint64 total = 0;
    for (const stBackupSlot& slot : std::as_const(manifest.slots)) {
        for (const stBackupFile& file : slot.files) {
            // A single file name outside slotfolder::slotFiles() refuses the whole source.
            if (!slotfolder::slotFiles().contains(file.strPath)) {
                strError = QStringLiteral("%1 lists %2 in %3, which a slot folder never holds")
                               .arg(shown, file.strPath, slot.strFolder);
                return false;
            }
            // The summed listed sizes are the denominator for the progress calls below.
            total += file.iSize;
        }
    }
    QString why;
    // The source is verified with the default check before copying; the copy is later checked by
    // sizes only.
    if (!backupmanifest::verify(strSource, manifest, why)) {
        strError = QStringLiteral("%1 is damaged: %2").arg(shown, why);
        return false;
    }

    if (!QDir().mkpath(strRoot)) {
        strError = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(strRoot));
        return false;
    }
    // Copied under a hidden name and renamed once whole: the history never lists half a copy.
    const QString id = freshId(strRoot);
    // Files go under <root>/.adding-<id>/<pedal id>/ and are renamed to <root>/<id> at the end;
    // freshId also avoids the names of pending .adding- folders.
    const QString incoming = strRoot + QStringLiteral("/.adding-") + id;
    const QString target = incoming + QLatin1Char('/') + pedalIdOf(manifest);
    // Every failure from here on removes the hidden folder before returning false with the reason.
    const auto fail = [&](const QString& strWhy) {
        QDir(incoming).removeRecursively();
        strError = strWhy;
        return false;
    };
    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (const stBackupSlot& slot : std::as_const(manifest.slots)) {
        for (const stBackupFile& file : slot.files) {
            // Cancellation is checked between files, so a copy already started always finishes
            // first.
            if (pCancel != nullptr && pCancel->isCancelRequested())
                return fail(QStringLiteral("cancelled"));
            const QString from
                = backupmanifest::slotFolder(strSource, slot) + QLatin1Char('/') + file.strPath;
            const QString to = backupmanifest::slotFolder(target, slot) + QLatin1Char('/') + file.strPath;
            if (!copyFile(from, to))
                return fail(QStringLiteral("cannot copy %1").arg(QDir::toNativeSeparators(from)));
            done += file.iSize;
            if (progress)
                progress(done, total);
        }
    }
    // An empty reason is stored as "backup" in the copied manifest.
    if (manifest.strReason.isEmpty())
        manifest.strReason = QStringLiteral("backup");
    QSaveFile file(target + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName));
    const QByteArray json = backupmanifest::toJson(manifest);
    // mkpath is needed when the manifest lists no slots, since then no copy has created target.
    // QSaveFile leaves no partial manifest when a write or commit fails.
    if (!QDir().mkpath(target) || !file.open(QIODevice::WriteOnly) || file.write(json) != json.size()
        || !file.commit())
        return fail(
            QStringLiteral("cannot write the manifest into %1").arg(QDir::toNativeSeparators(target)));
    if (!backupmanifest::verify(target, manifest, why, backupmanifest::E_CHECK::Sizes))
        return fail(QStringLiteral("the copy is not whole: %1").arg(why));
    // This rename is the step that makes the entry visible under its id.
    if (!QDir().rename(incoming, strRoot + QLatin1Char('/') + id))
        return fail(QStringLiteral("cannot move the copy into %1").arg(QDir::toNativeSeparators(strRoot)));
    SnapshotStore(strRoot, limits.iMaxSets, limits.iMaxBytes).prune(id);
    strId = id;
    return true;
}

bool hasBackupOn(const QString& strRoot, const QString& strPedalId, const QDate& day)
{
    const QList<SnapshotStore::stSet> sets = SnapshotStore(strRoot).list();
    return std::any_of(sets.cbegin(), sets.cend(), [&](const SnapshotStore::stSet& set) {
        // A set counts only when it belongs to the pedal, its manifest is complete, and its UTC
        // creation time, converted to local time, falls on day.
        return set.strPedalId == strPedalId && set.manifest.bComplete
            && set.manifest.created.toLocalTime().date() == day;
    });
}

} // namespace pedalhistory
