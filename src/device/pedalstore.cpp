#include "device/pedalstore.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/pedalmemory.h"
#include "device/remotefiles.h"
#include "device/safeslotwrite.h"
#include "device/slotaudio.h"
#include "device/slotfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>

#include <future>

namespace pedalstore {

namespace {

constexpr qint64 kMaxManifestSize = 16 * 1024 * 1024;
constexpr qint64 kManifestIntervalMs = 1000;

// The client's per-file percentages as byte counts of the whole operation.
ZentrelProgress fileProgress(const Progress& progress, qint64 iDoneBefore, qint64 iFileSize, qint64 iTotal)
{
    if (!progress)
        return nullptr;
    return [progress, iDoneBefore, iFileSize, iTotal](int iPercent, const char* /*szText*/) {
        progress(iDoneBefore + iFileSize * std::clamp(iPercent, 0, 100) / 100, iTotal);
    };
}

// A downloaded slot's files hashed from the disk; the error names a file that is missing or not
// the size the pedal listed.
struct stHashedSlot {
    stBackupSlot slot;
    QString strError;
};

stHashedSlot hashSlot(stBackupSlot slot, const QString& strLocal)
{
    for (stBackupFile& file : slot.files) {
        const QString path = strLocal + QLatin1Char('/') + file.strPath;
        qint64 size = 0;
        if (!backupmanifest::hashFile(path, file.strSha256, size))
            return {slot, QStringLiteral("%1 cannot be read back").arg(path)};
        if (size != file.iSize)
            return {slot,
                QStringLiteral("%1 arrived with %2 of %3 bytes")
                    .arg(path, QString::number(size), QString::number(file.iSize))};
    }
    return {slot, QString()};
}

// Deletes any old file and creates an empty one, as every download expects.
bool freshFile(const QString& strPath)
{
    QFile file(strPath);
    if (file.exists() && !file.remove())
        return false;
    return file.open(QIODevice::WriteOnly);
}

using RemoteFile = remotefiles::stRemoteFile;

bool writeManifest(const QString& strFolder, const stBackupManifest& manifest)
{
    const QString path = strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = backupmanifest::toJson(manifest);
    if (file.write(json) == json.size() && file.commit() && QFileInfo(path).size() == json.size())
        return true;
    // On a full disk the swap can go through with the bytes lost: an empty or short manifest
    // would read as a backup that says nothing, so none is left.
    if (QFileInfo(path).size() != json.size())
        QFile::remove(path);
    return false;
}

bool readManifest(const QString& strFolder, stBackupManifest& manifest, QString& strError)
{
    QByteArray json;
    QString why;
    if (!boundedread::readAll(strFolder + QLatin1Char('/') + QLatin1StringView(backupmanifest::kFileName),
            kMaxManifestSize, json, why)) {
        strError = QStringLiteral("%1 is not a backup (no readable %2: %3)")
                       .arg(strFolder, QLatin1StringView(backupmanifest::kFileName), why);
        return false;
    }
    if (!backupmanifest::fromJson(json, manifest, why)) {
        strError = QStringLiteral("%1: %2").arg(strFolder, why);
        return false;
    }
    return true;
}

// Free bytes of a memory, from the pedal's KiB counts.
bool findSlot(JDeviceInterface& facade, bool bInternal, int iSlot, QString& strRemote, QString& strError)
{
    QList<stSlotFolder> slots;
    QString base;
    if (!listSlots(facade, bInternal, slots, strError, &base))
        return false;
    for (const stSlotFolder& slot : std::as_const(slots)) {
        if (slot.iSlot == iSlot) {
            strRemote = slotfolder::joinRemote(base, slot.strFolder);
            return true;
        }
    }
    strError = QStringLiteral("slot %1 of the %2 is empty").arg(iSlot).arg(pedalmemory::words(bInternal));
    return false;
}

// The disk holding strFolder, when it has no room for iNeeded more bytes (and the little a file
// system keeps for itself): a failed copy is then the disk's doing, not the pedal's.
QString fullDisk(const QString& strFolder, qint64 iNeeded)
{
    constexpr qint64 kReserve = 1024 * 1024;
    const QStorageInfo disk(strFolder);
    if (!disk.isValid() || disk.bytesAvailable() >= std::max<qint64>(iNeeded, 0) + kReserve)
        return {};
    return QStringLiteral("the disk holding %1 is full (%2 KiB free); the backup stopped there")
        .arg(strFolder)
        .arg(disk.bytesAvailable() / 1024);
}

} // namespace

bool listSlots(
    JDeviceInterface& facade, bool bInternal, QList<stSlotFolder>& slots, QString& strError, QString* pBase)
{
    QString base;
    if (!pedalmemory::baseFolder(*facade.client(), bInternal, base, strError))
        return false;
    if (pBase != nullptr)
        *pBase = base;
    QStringList files;
    QStringList folders;
    if (facade.client()->GetFolderContents(base, &files, &folders) != 0) {
        strError = bInternal ? QStringLiteral("cannot list the internal memory")
                             : QStringLiteral("cannot list the memory card (is a card in the pedal?)");
        return false;
    }
    folders.sort(Qt::CaseSensitive);
    QList<int> seen;
    slots.clear();
    for (const QString& folder : std::as_const(folders)) {
        int slot = 0;
        if (!slotfolder::isSlotName(folder, &slot) || seen.contains(slot)) {
            J_LOG_WARNING("Not a slot folder: '%s' in %s", qUtf8Printable(folder), qUtf8Printable(base));
            continue;
        }
        seen.append(slot);
        slots.append({slot, folder});
    }
    return true;
}

bool pullAudio(JDeviceInterface& facade, bool bInternal, int iSlot, const QString& strOutFile,
    const Progress& progress, QString& strError)
{
    // The local side first: a missing folder is not a failed read from the pedal.
    const QFileInfo outFolder(QFileInfo(strOutFile).absolutePath());
    if (!outFolder.isDir()) {
        strError = QStringLiteral("cannot write %1: the folder %2 does not exist")
                       .arg(strOutFile, outFolder.filePath());
        return false;
    }
    QString remote;
    if (!findSlot(facade, bInternal, iSlot, remote, strError))
        return false;
    remote += QStringLiteral("/PhraseA/phrase.wav");
    FileSystemEntryInfo info;
    if (facade.client()->GetInfo(remote, false, &info) != 0 || !info.exists) {
        strError = QStringLiteral("slot %1 has no audio").arg(iSlot);
        return false;
    }
    // Into a neighbour first, so that a failed transfer never leaves a truncated OUT behind.
    const QString partial = strOutFile + QStringLiteral(".part");
    QFile::remove(partial);
    const int result = freshFile(partial)
        ? facade.client()->GetRemoteFile(remote, partial, fileProgress(progress, 0, info.size, info.size))
        : -1;
    if (result != 0 || QFileInfo(partial).size() != info.size) {
        QFile::remove(partial);
        strError = QStringLiteral("reading slot %1 from the pedal failed (was it unplugged?)").arg(iSlot);
        return false;
    }
    // A file whose header cannot describe audio would be handed over as a loop no program opens.
    QFile copy(partial);
    const QString problem = copy.open(QIODevice::ReadOnly)
        ? slotaudio::headerProblem(copy.read(slotaudio::kHeaderSize))
        : QStringLiteral("the copy cannot be read");
    copy.close();
    if (!problem.isEmpty()) {
        QFile::remove(partial);
        strError = QStringLiteral("slot %1 holds no usable audio: %2; %3 was not written")
                       .arg(QString::number(iSlot), problem, strOutFile);
        return false;
    }
    QFile::remove(strOutFile);
    if (!QFile::rename(partial, strOutFile)) {
        QFile::remove(partial);
        strError = QStringLiteral("cannot write %1").arg(strOutFile);
        return false;
    }
    return true;
}

bool backup(JDeviceInterface& facade, const QString& strFolder, const Progress& progress, QString& strError,
    const stBackupOptions& options)
{
    J_TRACE();
    const QFileInfo target(strFolder);
    if (target.exists()
        && (!target.isDir()
            || !QDir(strFolder).isEmpty(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))) {
        strError = QStringLiteral("%1 already exists; a backup goes into a new folder").arg(strFolder);
        return false;
    }
    if (!QDir().mkpath(strFolder)) {
        strError = QStringLiteral("cannot create %1").arg(strFolder);
        return false;
    }
    ZentrelClient& client = *facade.client();
    const ZentrelClient::sDeviceInfo info = facade.deviceInfo();
    stBackupManifest manifest;
    manifest.created = QDateTime::currentDateTimeUtc();
    manifest.strDeviceName = info.name;
    manifest.strDevicePath = facade.devicePath();
    manifest.strDeviceGuid = info.guid;
    manifest.iFamilyId = info.familyId;
    manifest.iDeviceId = info.deviceId;
    manifest.iFirmwareVersion = info.firmwareVersion;
    manifest.strReason = options.strReason;
    manifest.strError = QStringLiteral("the backup has not finished");
    const auto cancelled
        = [&options] { return options.pCancel != nullptr && options.pCancel->isCancelRequested(); };
    const auto fail = [&](const QString& why) {
        strError = why;
        manifest.bComplete = false;
        manifest.strError = why;
        writeManifest(strFolder, manifest);
        return false;
    };
    if (!writeManifest(strFolder, manifest))
        return fail(fullDisk(strFolder, 0).isEmpty()
                ? QStringLiteral("cannot write the manifest into %1").arg(strFolder)
                : fullDisk(strFolder, 0));

    qint32 card = 0;
    if (client.GetProperty({}, JDeviceInterface::kPropCard, &card) != 0)
        return fail(QStringLiteral("the pedal does not answer"));

    // First the listing of everything, so that progress can be told in bytes.
    struct Pending {
        bool bInternal;
        stSlotFolder slot;
        QString strRemote;
        QList<RemoteFile> files;
    };
    // The listing names the files; each file's size comes with its own download, so that the
    // listing asks nothing per file. Progress is told against what the pedal says is used.
    QList<Pending> pending;
    int usedInt = 0;
    int usedExt = 0;
    int freeMiB = 0;
    facade.readMemoryInfo(freeMiB, usedInt, freeMiB, usedExt);
    const qint64 total
        = (static_cast<qint64>(std::max(0, usedInt)) + (card == 1 ? std::max(0, usedExt) : 0)) * 1024 * 1024;
    for (const bool internal : {true, false}) {
        if (!internal && card != 1)
            continue;
        QList<stSlotFolder> slots;
        QString why;
        QString base;
        if (!listSlots(facade, internal, slots, why, &base))
            return fail(why);
        for (const stSlotFolder& slot : std::as_const(slots)) {
            Pending item {internal, slot, slotfolder::joinRemote(base, slot.strFolder), {}};
            if (!remotefiles::list(client, item.strRemote, item.files, why, remotefiles::E_SIZES::NotAsked))
                return fail(why);
            pending.append(item);
        }
    }
    const auto tell = [&](qint64 iDone) {
        if (progress)
            progress(std::min(iDone, total), total);
    };

    qint64 done = 0;
    tell(0);
    QElapsedTimer sinceManifest;
    sinceManifest.start();
    // Each slot's files are hashed from the disk while the next slot downloads: the hashing
    // then costs the backup nothing on top of the transfers. A slot enters the manifest once
    // its hashes are known, in order.
    std::future<stHashedSlot> hashing;
    QString hashError;
    const auto collect = [&]() {
        if (!hashing.valid())
            return true;
        stHashedSlot hashed = hashing.get();
        hashError = hashed.strError;
        if (!hashError.isEmpty())
            return false;
        manifest.slots.append(hashed.slot);
        return true;
    };
    for (const Pending& item : std::as_const(pending)) {
        stBackupSlot slot;
        slot.bInternal = item.bInternal;
        slot.iSlot = item.slot.iSlot;
        slot.strFolder = item.slot.strFolder;
        const QString local = backupmanifest::slotFolder(strFolder, slot);
        for (const RemoteFile& file : item.files) {
            if (cancelled()) {
                collect();
                return fail(QStringLiteral("cancelled"));
            }
            const QString localPath = local + QLatin1Char('/') + file.strRelative;
            if (!QDir().mkpath(QFileInfo(localPath).path()))
                return fail(QStringLiteral("cannot create a folder for %1").arg(localPath));
            const int result = freshFile(localPath) ? client.GetRemoteFile(
                                   slotfolder::joinRemote(item.strRemote, file.strRelative), localPath, {})
                                                    : -1;
            // All the bytes its open announced have arrived, or the download failed.
            const qint64 size = QFileInfo(localPath).size();
            if (result != 0) {
                collect();
                // A pedal that still answers did not fail the read: the copy could not be written.
                FileSystemEntryInfo remote;
                if (client.GetInfo(slotfolder::joinRemote(item.strRemote, file.strRelative), false, &remote)
                        == 0
                    && remote.exists) {
                    if (const QString full = fullDisk(strFolder, remote.size - size); !full.isEmpty())
                        return fail(full);
                }
                return fail(QStringLiteral("reading %1 from the pedal failed (was it unplugged?)")
                                .arg(slotfolder::joinRemote(item.strRemote, file.strRelative)));
            }
            slot.files.append({file.strRelative, size, QString()});
            done += size;
            tell(done);
        }
        if (!collect())
            return fail(hashError);
        hashing = std::async(std::launch::async, [slot, local]() { return hashSlot(slot, local); });
        // The manifest says "incomplete" from the start; rewriting it now and then keeps its
        // slot list close to what is on disk without rewriting it for every slot.
        if (sinceManifest.hasExpired(kManifestIntervalMs)) {
            if (!writeManifest(strFolder, manifest)) {
                collect();
                return fail(QStringLiteral("cannot write the manifest into %1").arg(strFolder));
            }
            sinceManifest.restart();
        }
    }
    if (!collect())
        return fail(hashError);

    // The hashes were taken from the files on disk; what is left to check is that nothing is
    // missing or was added meanwhile.
    QString why;
    if (!backupmanifest::verify(strFolder, manifest, why, backupmanifest::E_CHECK::Sizes))
        return fail(QStringLiteral("verification failed: %1").arg(why));
    manifest.bComplete = true;
    manifest.strError.clear();
    if (!writeManifest(strFolder, manifest)) {
        strError = QStringLiteral("cannot write the manifest into %1").arg(strFolder);
        return false;
    }
    if (progress)
        progress(total, total);
    return true;
}

bool restore(SafeSlotWriter& writer, const QString& strFolder, const stRestoreOptions& options,
    const Progress& progress, QString& strError)
{
    J_TRACE();
    stBackupManifest manifest;
    if (!readManifest(strFolder, manifest, strError))
        return false;
    if (!manifest.bComplete) {
        strError
            = QStringLiteral("%1 is an incomplete backup (%2)")
                  .arg(strFolder,
                      manifest.strError.isEmpty() ? QStringLiteral("it did not finish") : manifest.strError);
        return false;
    }
    QString why;
    // Only what a slot folder holds goes onto the pedal: a manifest naming anything else, even
    // with a matching hash, was not made from a pedal and is refused whole.
    for (const stBackupSlot& slot : std::as_const(manifest.slots)) {
        for (const stBackupFile& file : slot.files) {
            if (!slotfolder::slotFiles().contains(file.strPath)) {
                strError = QStringLiteral("%1 lists %2 in %3, which a slot folder never holds; nothing was "
                                          "restored")
                               .arg(strFolder, file.strPath, slot.strFolder);
                return false;
            }
        }
    }
    QList<stBackupSlot> chosen;
    for (const stBackupSlot& slot : std::as_const(manifest.slots)) {
        if ((options.bInternalOnly && !slot.bInternal) || (options.bExternalOnly && slot.bInternal))
            continue;
        if (!options.slots.isEmpty() && !options.slots.contains(slot.iSlot))
            continue;
        // A slot the model does not have is refused before anything is written.
        if (!writer.checkSlot(slot.iSlot, why)) {
            strError = QStringLiteral("%1 holds %2 of the %3, which this pedal does not have (slots 1 to %4)")
                           .arg(strFolder, slot.strFolder, pedalmemory::words(slot.bInternal))
                           .arg(writer.slotCount());
            return false;
        }
        chosen.append(slot);
    }
    if (chosen.isEmpty()) {
        strError = QStringLiteral("the backup holds none of the chosen slots");
        return false;
    }
    // The chosen slots are checked against their hashes (a restore of three slots of a large
    // backup does not read all of it); nothing is written unless all of them match.
    stBackupManifest check = manifest;
    check.slots = chosen;
    if (!backupmanifest::verify(strFolder, check, why)) {
        strError = QStringLiteral("the backup in %1 is damaged: %2").arg(strFolder, why);
        return false;
    }

    // Room first, for each memory, before anything is written.
    qint64 total = 0;
    // Each memory's base folder is read once, by the writer: every path of the restore is built on
    // the same one.
    for (const bool internal : {true, false}) {
        qint64 needed = 0;
        qint64 replaced = 0;
        bool any = false;
        QString base;
        for (const stBackupSlot& slot : std::as_const(chosen)) {
            if (slot.bInternal != internal)
                continue;
            if (!any && !writer.baseFolder(internal, base, strError)) {
                if (!internal)
                    strError = QStringLiteral("the backup holds memory card slots, but %1").arg(strError);
                return false;
            }
            any = true;
            for (const stBackupFile& file : slot.files)
                needed += file.iSize;
            bool filled = false;
            qint64 existing = 0;
            if (!writer.slotBytes(internal, slot.iSlot, filled, existing, strError))
                return false;
            replaced += existing;
        }
        if (!any)
            continue;
        qint64 free = 0;
        if (!writer.freeBytes(internal, free, strError))
            return false;
        if (needed > free + replaced) {
            strError = pedalmemory::notEnoughRoom(internal, needed - replaced, free, 2);
            return false;
        }
        total += needed;
    }

    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (const stBackupSlot& slot : std::as_const(chosen)) {
        stSlotSource source;
        source.strLocalFolder = backupmanifest::slotFolder(strFolder, slot);
        source.files = slot.files;
        qint64 size = 0;
        for (const stBackupFile& file : slot.files)
            size += file.iSize;
        SafeSlotWriter::Progress slotProgress;
        if (progress)
            slotProgress = [&progress, done, total](qint64 iDone, qint64) { progress(done + iDone, total); };
        if (!writer.writeSlot(slot.bInternal, slot.iSlot, source, slotProgress, strError))
            return false;
        done += size;
        if (progress)
            progress(done, total);
    }
    return true;
}

} // namespace pedalstore
