// Slot side of the device facade: a loop or its descriptions written into a slot, a slot
// deleted, files read off the pedal, and the listings kept for synchronization that these
// changes keep in step with the pedal.
#include "device/jdeviceinterface.h"

#include "core/logging.h"
#include "device/loopupdate.h"
#include "device/loopxml.h"
#include "device/pedalmemory.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"
#include "device/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Writes the phrase document built from loop into strFolder under loopxml's phrase file name;
// pData plays no part.
bool JDeviceInterface::CreatePhraseXml(
    const stDeviceData* /*pData*/, const stLoop& loop, const QString& strFolder)
{
    return loopxml::writeFile(
        strFolder, QString::fromLatin1(loopxml::kPhraseFileName), loopxml::phraseDocument(loop));
}

// The patch document carries the device name from pData, or an empty name when pData is null.
bool JDeviceInterface::CreatePatchXml(const stDeviceData* pData, const stLoop& loop, const QString& strFolder)
{
    const QString device = pData != nullptr ? pData->strDeviceName : QString();
    return loopxml::writeFile(
        strFolder, QString::fromLatin1(loopxml::kPatchFileName), loopxml::patchDocument(device, loop));
}

// Builds one description locally and sends that single file into the slot's folder on the pedal:
// patch.xml at the slot's root, or phrase.xml under PhraseA. The cached listing follows only when
// the send returned 0. Without a caller folder, the local file lives in a folder held by own for
// the length of the call.
bool JDeviceInterface::writeXmlToDevice(const stDeviceData* pData, const stLoop& loop,
    const QString& strFolder, bool bPatch, ProgressCallback progress)
{
    J_TRACE();
    if (pData == nullptr)
        return false;
    // Without a folder of the caller's the description is written in a private one of this call.
    std::unique_ptr<QTemporaryDir> own;
    QString folder = strFolder;
    if (folder.isEmpty()) {
        own = workfolder::callFolder();
        if (!own)
            return false;
        folder = own->path();
    }
    const bool created = bPatch ? CreatePatchXml(pData, loop, folder) : CreatePhraseXml(pData, loop, folder);
    // The local file is created before the slot number is checked, so a slot below 1 still leaves
    // the description in the caller's folder but reports false.
    if (!created || loop.iLoopNumber < 1)
        return false;
    QString base;
    QString why;
    if (!pedalmemory::baseFolder(m_client, pData->bInternal, base, why)) {
        J_LOG_WARNING("Not writing a description into slot %d: %s", loop.iLoopNumber, qUtf8Printable(why));
        return false;
    }
    const QString slot = slotfolder::joinRemote(base, slotfolder::remoteName(loop.iLoopNumber));
    const QString local = folder + (bPatch ? QStringLiteral("/patch.xml") : QStringLiteral("/phrase.xml"));
    const QString remote
        = slot + (bPatch ? QStringLiteral("/patch.xml") : QStringLiteral("/PhraseA/phrase.xml"));
    int sent = -1;
    {
        // The braces end the LoopUpdate before the result is checked, so m_portMutex, taken by
        // updateLoopInfoForSynch, is never locked while the update object lives. Nothing is sent
        // when the update did not begin, which leaves sent at -1.
        const LoopUpdate update(m_client);
        if (update.begun())
            sent = m_client.SendLocalFile(local, remote, progress);
    }
    // The listing mirrors the pedal, so it follows only a description that arrived there.
    if (sent != 0)
        return false;
    updateLoopInfoForSynch(loop, pData->bInternal);
    return true;
}

bool JDeviceInterface::CreatePhraseXmlAndWriteToDevice(
    const stDeviceData* pData, const stLoop& loop, const QString& strFolder, ProgressCallback progress)
{
    return writeXmlToDevice(pData, loop, strFolder, false, progress);
}

bool JDeviceInterface::CreatePatchXmlAndWriteToDevice(
    const stDeviceData* pData, const stLoop& loop, const QString& strFolder, ProgressCallback progress)
{
    return writeXmlToDevice(pData, loop, strFolder, true, progress);
}

// Takes the first loop of pData->listLoops and rebuilds its slot folder in the work folder as
// Loop_ plus the two-digit slot number. It copies the audio in as PhraseA/phrase.wav next to both
// descriptions and, for slots from 1 with a known base, uploads the folder. strLocalAudio receives
// the copied audio path; strRemotePath receives the remote audio path when an upload was tried,
// otherwise the base alone.
bool JDeviceInterface::SaveLoopToDevice(
    const stDeviceData* pData, QString& strLocalAudio, QString& strRemotePath, ProgressCallback progress)
{
    J_TRACE();
    if (pData == nullptr)
        return false;
    // Read once: every path of this write is built on the same base. A loop prepared only
    // locally (slot 0) needs none, so a failed read stops only the upload below.
    QString base;
    QString why;
    if (!pedalmemory::baseFolder(m_client, pData->bInternal, base, why))
        J_LOG_WARNING("No slot folder for the loop: %s", qUtf8Printable(why));
    const QString memory = slotfolder::memoryFolderName(pData->bInternal);
    // With no loop to save, strRemotePath still reports the base, which is empty when the read
    // above failed.
    if (pData->listLoops.isEmpty()) {
        strRemotePath = base;
        return false;
    }
    stLoop loop = pData->listLoops.first();
    const QString work = workfolder::path();
    if (work.isEmpty())
        return false;
    const QString memoryFolder = work + QLatin1Char('/') + memory;
    QString name = QStringLiteral("Loop_") + slotfolder::twoDigits(loop.iLoopNumber);
    QString slotFolder = memoryFolder + QLatin1Char('/') + name;
    // A leftover folder is cleared for a fresh copy. When it cannot be removed, the loop is built
    // under a new unique name beside it, so old files are not mixed in.
    if (QFileInfo::exists(slotFolder) && !QDir(slotFolder).removeRecursively()) {
        slotfolder::uniqueFolderName(name, memory, work);
        slotFolder = memoryFolder + QLatin1Char('/') + name;
    }
    const bool created = QDir().mkpath(slotFolder + QStringLiteral("/PhraseA"));
    bool prepared = false;
    // strFilePath must name an existing file. A missing audio file or a failed copy leaves
    // prepared false, so nothing is uploaded and the call fails even for slot 0.
    if (created && QFileInfo(loop.strFilePath).isFile()) {
        const QString audio = slotFolder + QStringLiteral("/PhraseA/phrase.wav");
        if (QFile::copy(loop.strFilePath, audio)) {
            strLocalAudio = audio;
            prepared = CreatePatchXml(pData, loop, slotFolder)
                && CreatePhraseXml(pData, loop, slotFolder + QStringLiteral("/PhraseA"));
        } else {
            J_LOG_DEBUG("Cannot copy Loop File to temp loaction!");
        }
    } else if (created) {
        J_LOG_DEBUG("Loop File not found!");
    }

    // Only a completely prepared slot goes to the pedal: an upload without its audio would
    // leave an empty slot there and report success.
    bool uploaded = false;
    QString remote = base;
    if (prepared && loop.iLoopNumber >= 1 && !base.isEmpty()) {
        const QString remoteSlot = slotfolder::joinRemote(base, slotfolder::remoteName(loop.iLoopNumber));
        {
            const LoopUpdate update(m_client);
            uploaded = update.begun() && uploadSlotFolder(slotFolder, remoteSlot, progress);
        }
        // Set whenever an upload was tried, even a failed one; loop.strFilePath and strRemotePath
        // carry it either way.
        remote = remoteSlot + QStringLiteral("/PhraseA/phrase.wav");
    }
    loop.strFilePath = remote;
    // The listing mirrors the pedal: a loop that did not get there stays out of it.
    if (uploaded)
        updateLoopInfoForSynch(loop, pData->bInternal);
    // Example: slot 0 with a good copy returns true without any exchange; slot 5 returns true only
    // when uploadSlotFolder sent all three files.
    strRemotePath = remote;
    // A loop with slot number 0 is prepared locally only; that is what it asks for.
    return created && prepared && (loop.iLoopNumber == 0 || uploaded);
}

// The three files of a slot, each checked: the client's folder upload ignores failures.
bool JDeviceInterface::uploadSlotFolder(
    const QString& strLocal, const QString& strRemote, ProgressCallback progress)
{
    FileSystemEntryInfo info;
    // The slot folder is handled before its PhraseA, so the parent exists when the child is made.
    // A folder that already exists is kept as it is.
    for (const QString& folder : QStringList {strRemote, strRemote + QStringLiteral("/PhraseA")}) {
        if (m_client.GetInfo(folder, true, &info) != 0)
            return false;
        if (!info.exists && m_client.CreateFolder(folder) != 0)
            return false;
    }
    // Files go in this order, audio first; the first failed send stops the rest and leaves those
    // before it on the pedal.
    for (const char* file : {"PhraseA/phrase.wav", "PhraseA/phrase.xml", "patch.xml"}) {
        const QString relative = QString::fromLatin1(file);
        if (m_client.SendLocalFile(
                strLocal + QLatin1Char('/') + relative, strRemote + QLatin1Char('/') + relative, progress)
            != 0)
            return false;
    }
    return true;
}

// Returns -1 without deleting when the slot number is above 999, when the base folder cannot be
// read, or when isSlotFolderIn rejects strPath as that slot's folder under the base. Otherwise it
// returns the client's result, and only a 0 drops the slot from the cached listing. Example: iSlot
// 1000 skips the base read and is refused with an empty base.
int JDeviceInterface::DeleteFolderRecursively(const QString& strPath, unsigned int iSlot, bool bInternal)
{
    // The path comes from a library row: whatever it says, nothing but the slot's own folder in
    // that memory is ever deleted.
    QString base;
    QString why;
    if (iSlot <= 999 && !pedalmemory::baseFolder(m_client, bInternal, base, why)) {
        J_LOG_WARNING("Not deleting %s: %s", qUtf8Printable(strPath), qUtf8Printable(why));
        return -1;
    }
    if (iSlot > 999 || !slotfolder::isSlotFolderIn(base, strPath, static_cast<int>(iSlot))) {
        J_LOG_WARNING("Not deleting %s: not the folder of slot %u of the %s memory", qUtf8Printable(strPath),
            iSlot, bInternal ? "internal" : "external");
        return -1;
    }
    const int result = m_client.DeleteRecursively(strPath);
    if (result == 0)
        deleteLoopInfoForSynch(iSlot, bInternal);
    return result;
}

int JDeviceInterface::ReadRemoteFile(
    const QString& strRemote, const QString& strLocal, ProgressCallback progress)
{
    // prepareLocalFile must accept strLocal before anything is fetched; its failure gives the same
    // -1 as other failures.
    if (!workfolder::prepareLocalFile(strLocal))
        return -1;
    return m_client.GetRemoteFile(strRemote, strLocal, progress);
}

int JDeviceInterface::ReadRemoteFolder(const QString& strRemote, const QString& strLocalParent)
{
    if (!QFileInfo(strLocalParent).isDir())
        return -1;
    // Only the last path component names the local copy. "a/b/" loses its trailing slash and gives
    // "b"; a name without a slash is taken whole because lastIndexOf returns -1. isSafeName must
    // accept it, so the copy lands directly under strLocalParent.
    QString name = strRemote.trimmed();
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (!slotfolder::isSafeName(name))
        return -1;
    return remotefiles::fetch(m_client, strRemote, strLocalParent + QLatin1Char('/') + name);
}

int JDeviceInterface::ReadFileData(const QString& strRemote, QByteArray& data, qint64 iMaxBytes)
{
    return m_client.ReadFileData(strRemote, data, iMaxBytes);
}

// Replaces the first cached loop with the same slot number, or appends the loop when none matches.
// When that memory has no cached listing, the change is dropped.
void JDeviceInterface::updateLoopInfoForSynch(const stLoop& loop, bool bInternal)
{
    const QMutexLocker locker(&m_portMutex);
    stDeviceData* listing = bInternal ? m_pInternalListing.get() : m_pExternalListing.get();
    if (listing == nullptr)
        return;
    for (stLoop& existing : listing->listLoops) {
        if (existing.iLoopNumber == loop.iLoopNumber) {
            existing = loop;
            return;
        }
    }
    listing->listLoops.append(loop);
}

void JDeviceInterface::deleteLoopInfoForSynch(unsigned int iSlot, bool bInternal)
{
    const QMutexLocker locker(&m_portMutex);
    stDeviceData* listing = bInternal ? m_pInternalListing.get() : m_pExternalListing.get();
    if (listing == nullptr)
        return;
    // Removes every entry with that slot number, not just the first.
    listing->listLoops.removeIf(
        [iSlot](const stLoop& loop) { return loop.iLoopNumber == static_cast<qint64>(iSlot); });
}

// The listing is copied under the lock, so the caller gets a snapshot that later updates do not
// change.
bool JDeviceInterface::cachedListing(bool bInternal, stDeviceData& data) const
{
    const QMutexLocker locker(&m_portMutex);
    const stDeviceData* listing = bInternal ? m_pInternalListing.get() : m_pExternalListing.get();
    if (listing == nullptr)
        return false;
    data = *listing;
    return true;
}

void JDeviceInterface::setSynchHandler(SynchHandler handler)
{
    const QMutexLocker locker(&m_portMutex);
    m_synchHandler = std::move(handler);
}

// The handler and copies of both listings are taken under m_portMutex, and the handler runs after
// it is released. A handler that calls back into the facade therefore does not lock the
// non-recursive mutex twice. A listing absent at that moment arrives as null.
void JDeviceInterface::showSynchDialog()
{
    SynchHandler handler;
    std::unique_ptr<stDeviceData> internal;
    std::unique_ptr<stDeviceData> external;
    {
        const QMutexLocker locker(&m_portMutex);
        handler = m_synchHandler;
        if (m_pInternalListing)
            internal = std::make_unique<stDeviceData>(*m_pInternalListing);
        if (m_pExternalListing)
            external = std::make_unique<stDeviceData>(*m_pExternalListing);
    }
    if (handler)
        handler(internal.get(), external.get());
}

void JDeviceInterface::getUniqueFolderName(QString& strName, const QString& strMemoryFolder)
{
    // The name is made unique within strMemoryFolder of the work folder.
    slotfolder::uniqueFolderName(strName, strMemoryFolder, workfolder::path());
}

quint16 JDeviceInterface::computeChecksum(const QString& strFolder, int iFormat)
{
    return checksum::computeChecksum(strFolder, iFormat);
}

quint16 JDeviceInterface::getChecksumForFiles(QStringList& lstFiles)
{
    return checksum::checksumForFiles(lstFiles);
}
