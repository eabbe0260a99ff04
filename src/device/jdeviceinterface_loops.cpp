// Loop side of the device facade: scanning a memory's slot folders, writing a loop into a
// slot, rewriting its descriptions, deleting it, and the listings kept for synchronization.
#include "device/jdeviceinterface.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/loopupdate.h"
#include "device/loopxml.h"
#include "device/slotaudio.h"
#include "device/slotfolders.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int kMaxFolderDepth = 8;

// The program's working folder; created on first use when start-up has not set it (the
// command-line tool, tests). Empty when there is none: callers refuse to work then, rather than
// writing beside the filesystem root.
QString workFolder()
{
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    if (strTempDirPath.isEmpty())
        strTempDirPath = paths::privateTempFolder();
    return strTempDirPath;
}

// A private folder below the working folder for one call, removed when it ends, so that two
// callers never read each other's files.
std::unique_ptr<QTemporaryDir> callFolder()
{
    const QString work = workFolder();
    if (work.isEmpty() || !QFileInfo(work).isDir()) {
        J_LOG_WARNING("No working folder for the pedal's files");
        return nullptr;
    }
    auto dir = std::make_unique<QTemporaryDir>(work + QStringLiteral("/call-XXXXXX"));
    if (!dir->isValid())
        return nullptr;
    return dir;
}

// Deletes any old file and leaves an empty one, so that a failed download never leaves the
// previous slot's content behind to be parsed as this one's.
bool prepareLocalFile(const QString& strPath)
{
    QFile file(strPath);
    if (file.exists() && !file.remove())
        return false;
    return file.open(QIODevice::WriteOnly);
}

// The slot's folder on the pedal, joined as every scan and write joins it; empty without a base.
QString slotRemoteFolder(const QString& strBase, int iSlot)
{
    if (strBase.isEmpty() || iSlot < 1)
        return QString();
    return slotfolder::joinRemote(strBase, slotfolder::remoteName(iSlot));
}

enum class eRead { eOk, eUnreadable, eLost };

// How a failed exchange counts for a scan: a refusal by a pedal that answered makes a file
// unreadable; no answer makes the scan fail.
eRead failedRead()
{
    return ZentrelClient::lastAnswerLost() ? eRead::eLost : eRead::eUnreadable;
}

// Playing time of a pedal WAV from the data size of its canonical 44-byte header, without
// fetching the audio: the header is read in one block instead of a seek and a read. A header
// that is missing, cannot describe audio (0 channels, rate 0) or announces more audio than the
// file holds, is unreadable.
eRead wavSeconds(ZentrelClient& client, const QString& strRemote, qint32 iChannels, float& fSeconds)
{
    fSeconds = 0.0F;
    qint64 handle = 0;
    qint64 size = 0;
    if (client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &size) != 0)
        return failedRead();
    char header[44] = {};
    int count = 0;
    eRead result = eRead::eOk;
    if (size < static_cast<qint64>(sizeof header))
        result = eRead::eUnreadable;
    else if (client.ReadRemoteFile(handle, header, static_cast<int>(sizeof header), &count) != 0)
        result = failedRead();
    else if (count != static_cast<int>(sizeof header))
        result = eRead::eUnreadable;
    if (client.CloseRemoteFile(handle) != 0 && ZentrelClient::lastAnswerLost())
        return eRead::eLost;
    if (result != eRead::eOk)
        return result;
    if (const QString problem = slotaudio::headerProblem(QByteArray(header, sizeof header));
        !problem.isEmpty()) {
        J_LOG_WARNING("%s: %s", qUtf8Printable(strRemote), qUtf8Printable(problem));
        return eRead::eUnreadable;
    }
    const auto byte = [&header](int i) { return static_cast<quint32>(static_cast<quint8>(header[i])); };
    const quint32 dataSize = byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24;
    if (dataSize == 0 || static_cast<qint64>(dataSize) > size - static_cast<qint64>(sizeof header))
        return eRead::eUnreadable;
    fSeconds = static_cast<float>(dataSize) / (static_cast<float>(iChannels) * 88200.0F);
    return std::isfinite(fSeconds) ? eRead::eOk : eRead::eUnreadable;
}

// Why a slot folder the scan is reading is no longer there (its memory card taken out, or the
// folder removed), or empty when it still is. The caller looks at lastAnswerLost() first.
QString slotGone(ZentrelClient& client, const QString& strSlotPath)
{
    FileSystemEntryInfo info;
    if (client.GetInfo(strSlotPath, true, &info) == 0 && info.exists)
        return {};
    if (ZentrelClient::lastAnswerLost())
        return {};
    qint32 card = 1;
    QString cardBase;
    if (client.GetProperty({}, JDeviceInterface::kPropCard, &card) == 0 && card != 1
        && client.GetProperty({}, JDeviceInterface::kPropExternalBase, &cardBase) == 0 && !cardBase.isEmpty()
        && strSlotPath.startsWith(cardBase))
        return QStringLiteral("the memory card was taken out during the scan");
    return QStringLiteral("%1 went away during the scan").arg(strSlotPath);
}

} // namespace

QString JDeviceInterface::baseFolder(bool bInternal)
{
    QString base;
    if (m_client.GetProperty({}, bInternal ? kPropInternalBase : kPropExternalBase, &base) != 0)
        return QString();
    return base;
}

bool JDeviceInterface::loadLoops(
    bool bInternal, stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    J_TRACE();
    if (pData == nullptr || !isConnected()) {
        if (pError != nullptr)
            *pError = QStringLiteral("no pedal is connected");
        return false;
    }
    const quint64 generation = connectionGeneration();
    if (!Connected(pData) && ZentrelClient::lastAnswerLost()) {
        if (pError != nullptr)
            *pError = QStringLiteral("the pedal did not answer");
        return false;
    }
    pData->listLoops.clear();
    const bool result
        = bInternal ? scanForInternalLoops(pData, progress, pError) : scanForSdLoops(pData, progress, pError);
    auto copy = std::make_unique<stDeviceData>(*pData);
    copy->bInternal = bInternal;
    const QMutexLocker locker(&m_portMutex);
    // Only a whole listing of the pedal still connected mirrors it.
    if (!result || generation != connectionGeneration()) {
        if (result && pError != nullptr)
            *pError = QStringLiteral("the pedal was unplugged during the scan");
        return false;
    }
    (bInternal ? m_pInternalListing : m_pExternalListing) = std::move(copy);
    return true;
}

bool JDeviceInterface::loadInternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    return loadLoops(true, pData, progress, pError);
}

bool JDeviceInterface::loadExternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    return loadLoops(false, pData, progress, pError);
}

namespace {
bool scanMemory(JDeviceInterface& facade, quint16 sBaseKey, stDeviceData* pData,
    JDeviceInterface::ProgressCallback progress, QString* pError)
{
    const auto fail = [pError](const QString& strWhy) {
        if (pError != nullptr)
            *pError = strWhy;
        return false;
    };
    if (pData == nullptr)
        return fail(QStringLiteral("nothing to scan into"));
    ZentrelClient* client = facade.client();
    QMap<quint16, qint32> ints;
    QMap<quint16, QString> texts;
    if (client->GetProperties({}, &ints, &texts) != 0)
        return fail(QStringLiteral("the pedal did not answer"));
    const QString base = texts.value(sBaseKey);
    if (base.isEmpty())
        return fail(QStringLiteral("the pedal did not name the memory's folder"));
    QStringList files;
    QStringList folders;
    if (client->GetFolderContents(base, &files, &folders) != 0)
        return fail(QStringLiteral("the pedal did not list %1").arg(base));
    // An empty memory is a successful scan of nothing.
    if (folders.isEmpty())
        return true;
    return facade.updateLoopInfo(folders, base, client, pData, progress, pError);
}
} // namespace

bool JDeviceInterface::scanForInternalLoops(stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    return scanMemory(*this, kPropInternalBase, pData, progress, pError);
}

bool JDeviceInterface::scanForSdLoops(stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    return scanMemory(*this, kPropExternalBase, pData, progress, pError);
}

bool JDeviceInterface::scanForLoops(stDeviceData* pData, ProgressCallback progress)
{
    const bool internal = scanForInternalLoops(pData, progress);
    const bool external = scanForSdLoops(pData, progress);
    return internal && external;
}

// Fetches a small description file into memory, refusing anything larger than a description
// can be, so that a hostile pedal cannot exhaust memory through a scan. Kept in memory: a scan
// reads two of them per slot, and a file written and read back for each costs more than the
// exchanges that fetched it.
JDeviceInterface::eFetch JDeviceInterface::fetchDescription(const QString& strRemote, QByteArray& data)
{
    data.clear();
    qint64 handle = 0;
    qint64 size = 0;
    if (m_client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &size) != 0)
        return ZentrelClient::lastAnswerLost() ? eFetch::eLost : eFetch::eUnreadable;
    eFetch result = eFetch::eOk;
    if (size < 0 || size > loopxml::kMaxFileSize) {
        J_LOG_WARNING("%s: %lld bytes is too large for a loop description", qUtf8Printable(strRemote), size);
        result = eFetch::eUnreadable;
    }
    QByteArray block(8192, Qt::Uninitialized);
    while (result == eFetch::eOk && data.size() < size) {
        int count = 0;
        if (m_client.ReadRemoteFile(handle, block.data(), static_cast<int>(block.size()), &count) != 0)
            result = ZentrelClient::lastAnswerLost() ? eFetch::eLost : eFetch::eUnreadable;
        else if (count <= 0) // ended before the announced size
            result = eFetch::eUnreadable;
        else
            data.append(block.constData(), std::min<qsizetype>(count, size - data.size()));
    }
    if (m_client.CloseRemoteFile(handle) != 0 && ZentrelClient::lastAnswerLost())
        return eFetch::eLost;
    if (result != eFetch::eOk)
        data.clear();
    return result;
}

bool JDeviceInterface::updateLoopInfo(const QStringList& lstFolders, const QString& strBase,
    ZentrelClient* pClient, stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    J_TRACE();
    const auto fail = [pError](const QString& strWhy) {
        J_LOG_WARNING("Scan failed: %s", qUtf8Printable(strWhy));
        if (pError != nullptr)
            *pError = strWhy;
        return false;
    };
    if (lstFolders.isEmpty() || pData == nullptr || pClient == nullptr)
        return fail(QStringLiteral("nothing to scan"));
    QStringList folders = lstFolders;
    folders.sort(Qt::CaseSensitive);
    QByteArray patchData;
    QByteArray phraseData;
    // The channel count is the pedal's, not the file's: read it once for the whole scan.
    qint32 channels = 0;
    if (pClient->GetProperty({}, kPropChannels, &channels) != 0)
        return fail(QStringLiteral("the pedal did not tell its channel count"));
    if (channels <= 0)
        return fail(QStringLiteral("the pedal reports %1 channels").arg(channels));
    QSet<int> seen;
    const qsizetype n = folders.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& folder = folders.at(i);
        const auto report = [&]() {
            if (progress != nullptr)
                progress(static_cast<int>(i * 100 / n), "");
        };
        int slot = 0;
        if (!slotfolder::isSlotName(folder, &slot)) {
            J_LOG_WARNING(
                "Skipping '%s' in %s: not a slot folder", qUtf8Printable(folder), qUtf8Printable(strBase));
            report();
            continue;
        }
        if (seen.contains(slot)) {
            J_LOG_WARNING(
                "Skipping '%s': slot %d was already read from another folder", qUtf8Printable(folder), slot);
            report();
            continue;
        }
        const QString slotPath = slotfolder::joinRemote(strBase, folder);
        const QString audio = slotPath + QStringLiteral("/PhraseA/phrase.wav");
        const QString phrase = slotPath + QStringLiteral("/PhraseA/phrase.xml");
        const QString patch = slotPath + QStringLiteral("/patch.xml");
        const auto lost = [&](const QString& strFile) {
            return fail(QStringLiteral("the pedal did not answer while reading %1").arg(strFile));
        };

        // A filled slot is never left out: what cannot be read is marked, the rest listed.
        stLoop loop;
        loop.iLoopNumber = slot;
        loop.strFilePath = audio;
        QStringList unreadable;
        const eRead wav = wavSeconds(*pClient, audio, channels, loop.fLength);
        if (wav == eRead::eLost)
            return lost(audio);
        const eFetch patchFetch = fetchDescription(patch, patchData);
        if (patchFetch == eFetch::eLost)
            return lost(patch);
        const eFetch phraseFetch = fetchDescription(phrase, phraseData);
        if (phraseFetch == eFetch::eLost)
            return lost(phrase);
        // A refused read marks the slot only when the slot is still there: a memory card taken
        // out (or a slot removed) during the scan fails it, as a lost answer does.
        if (wav == eRead::eUnreadable || patchFetch == eFetch::eUnreadable
            || phraseFetch == eFetch::eUnreadable) {
            const QString gone = slotGone(*pClient, slotPath);
            if (ZentrelClient::lastAnswerLost())
                return lost(slotPath);
            if (!gone.isEmpty())
                return fail(gone);
        }
        // Each description that parses is used; a parse that fails leaves the loop as it was.
        const bool patchRead = patchFetch == eFetch::eOk && loopxml::parsePatch(patchData, loop);
        const bool phraseRead = phraseFetch == eFetch::eOk && loopxml::parsePhrase(phraseData, loop);
        if (!patchRead)
            loop.strName = QStringLiteral("Loop_") + slotfolder::twoDigits(slot);
        if (!patchRead || !phraseRead)
            unreadable << QStringLiteral("description unreadable");
        if (wav != eRead::eOk) {
            loop.fLength = 0.0F;
            unreadable << QStringLiteral("audio unreadable");
        }
        loop.strUnreadable = unreadable.join(QStringLiteral(", "));
        if (!unreadable.isEmpty())
            J_LOG_WARNING("Slot folder %s: %s", qUtf8Printable(slotPath), qUtf8Printable(loop.strUnreadable));
        seen.insert(slot);
        pData->listLoops.append(loop);
        report();
    }
    return true;
}

bool JDeviceInterface::ParsePhraseXml(const QString& strFile, stLoop& loop)
{
    QByteArray data;
    return loopxml::readFile(strFile, data) && loopxml::parsePhrase(data, loop);
}

bool JDeviceInterface::ParsePatchXml(const stDeviceData* /*pData*/, const QString& strFile, stLoop& loop)
{
    QByteArray data;
    return loopxml::readFile(strFile, data) && loopxml::parsePatch(data, loop);
}

bool JDeviceInterface::CreatePhraseXml(
    const stDeviceData* /*pData*/, const stLoop& loop, const QString& strFolder)
{
    return loopxml::writeFile(
        strFolder, QString::fromLatin1(loopxml::kPhraseFileName), loopxml::phraseDocument(loop));
}

bool JDeviceInterface::CreatePatchXml(const stDeviceData* pData, const stLoop& loop, const QString& strFolder)
{
    const QString device = pData != nullptr ? pData->strDeviceName : QString();
    return loopxml::writeFile(
        strFolder, QString::fromLatin1(loopxml::kPatchFileName), loopxml::patchDocument(device, loop));
}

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
        own = callFolder();
        if (!own)
            return false;
        folder = own->path();
    }
    const bool created = bPatch ? CreatePatchXml(pData, loop, folder) : CreatePhraseXml(pData, loop, folder);
    if (!created || loop.iLoopNumber < 1)
        return false;
    const QString slot = slotRemoteFolder(baseFolder(pData->bInternal), loop.iLoopNumber);
    if (slot.isEmpty())
        return false;
    const QString local = folder + (bPatch ? QStringLiteral("/patch.xml") : QStringLiteral("/phrase.xml"));
    const QString remote
        = slot + (bPatch ? QStringLiteral("/patch.xml") : QStringLiteral("/PhraseA/phrase.xml"));
    int sent = -1;
    {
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

bool JDeviceInterface::SaveLoopToDevice(
    const stDeviceData* pData, QString& strLocalAudio, QString& strRemotePath, ProgressCallback progress)
{
    J_TRACE();
    if (pData == nullptr)
        return false;
    // Read once: every path of this write is built on the same base.
    const QString base = baseFolder(pData->bInternal);
    const QString memory = slotfolder::memoryFolderName(pData->bInternal);
    if (pData->listLoops.isEmpty()) {
        strRemotePath = base;
        return false;
    }
    stLoop loop = pData->listLoops.first();
    if (workFolder().isEmpty())
        return false;
    const QString memoryFolder = workFolder() + QLatin1Char('/') + memory;
    QString name = QStringLiteral("Loop_") + slotfolder::twoDigits(loop.iLoopNumber);
    QString slotFolder = memoryFolder + QLatin1Char('/') + name;
    if (QFileInfo::exists(slotFolder) && !QDir(slotFolder).removeRecursively()) {
        slotfolder::uniqueFolderName(name, memory, workFolder());
        slotFolder = memoryFolder + QLatin1Char('/') + name;
    }
    const bool created = QDir().mkpath(slotFolder + QStringLiteral("/PhraseA"));
    bool prepared = false;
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
        const QString remoteSlot = slotRemoteFolder(base, loop.iLoopNumber);
        {
            const LoopUpdate update(m_client);
            uploaded = update.begun() && uploadSlotFolder(slotFolder, remoteSlot, progress);
        }
        remote = remoteSlot + QStringLiteral("/PhraseA/phrase.wav");
    }
    loop.strFilePath = remote;
    // The listing mirrors the pedal: a loop that did not get there stays out of it.
    if (uploaded)
        updateLoopInfoForSynch(loop, pData->bInternal);
    strRemotePath = remote;
    // A loop with slot number 0 is prepared locally only; that is what it asks for.
    return created && prepared && (loop.iLoopNumber == 0 || uploaded);
}

// The three files of a slot, each checked: the client's folder upload ignores failures.
bool JDeviceInterface::uploadSlotFolder(
    const QString& strLocal, const QString& strRemote, ProgressCallback progress)
{
    FileSystemEntryInfo info;
    for (const QString& folder : QStringList {strRemote, strRemote + QStringLiteral("/PhraseA")}) {
        if (m_client.GetInfo(folder, true, &info) != 0)
            return false;
        if (!info.exists && m_client.CreateFolder(folder) != 0)
            return false;
    }
    for (const char* file : {"PhraseA/phrase.wav", "PhraseA/phrase.xml", "patch.xml"}) {
        const QString relative = QString::fromLatin1(file);
        if (m_client.SendLocalFile(
                strLocal + QLatin1Char('/') + relative, strRemote + QLatin1Char('/') + relative, progress)
            != 0)
            return false;
    }
    return true;
}

int JDeviceInterface::DeleteFolderRecursively(const QString& strPath, unsigned int iSlot, bool bInternal)
{
    // The path comes from a library row: whatever it says, nothing but the slot's own folder in
    // that memory is ever deleted.
    if (iSlot > 999 || !slotfolder::isSlotFolderIn(baseFolder(bInternal), strPath, static_cast<int>(iSlot))) {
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
    if (!prepareLocalFile(strLocal))
        return -1;
    return m_client.GetRemoteFile(strRemote, strLocal, progress);
}

namespace {
// Names on the pedal become local names only when they are plain names.
int fetchFolder(ZentrelClient& client, const QString& strRemote, const QString& strLocal, int iDepth)
{
    if (iDepth > kMaxFolderDepth || !QDir().mkpath(strLocal))
        return -1;
    QStringList files;
    QStringList folders;
    if (client.GetFolderContents(strRemote, &files, &folders) != 0)
        return -1;
    // Breadth is bounded as well as depth: a listing can name any number of entries.
    if (files.size() + folders.size() > zentrelwire::kMaxFolderEntries) {
        J_LOG_WARNING("Not fetching %s: %lld entries", qUtf8Printable(strRemote),
            static_cast<long long>(files.size() + folders.size()));
        return -1;
    }
    int result = 0;
    for (const QString& file : std::as_const(files)) {
        if (!slotfolder::isSafeName(file)) {
            J_LOG_WARNING("Not fetching '%s' from %s: not a plain file name", qUtf8Printable(file),
                qUtf8Printable(strRemote));
            result = -1;
            continue;
        }
        const QString local = strLocal + QLatin1Char('/') + file;
        if (!prepareLocalFile(local)
            || client.GetRemoteFile(slotfolder::joinRemote(strRemote, file), local, nullptr) != 0)
            result = -1;
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!slotfolder::isSafeName(folder)) {
            J_LOG_WARNING("Not fetching '%s' from %s: not a plain folder name", qUtf8Printable(folder),
                qUtf8Printable(strRemote));
            result = -1;
            continue;
        }
        if (fetchFolder(client, slotfolder::joinRemote(strRemote, folder),
                strLocal + QLatin1Char('/') + folder, iDepth + 1)
            != 0)
            result = -1;
    }
    return result;
}
} // namespace

int JDeviceInterface::ReadRemoteFolder(const QString& strRemote, const QString& strLocalParent)
{
    if (!QFileInfo(strLocalParent).isDir())
        return -1;
    QString name = strRemote.trimmed();
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (!slotfolder::isSafeName(name))
        return -1;
    return fetchFolder(m_client, strRemote, strLocalParent + QLatin1Char('/') + name, 0);
}

int JDeviceInterface::ReadFileData(const QString& strRemote, QByteArray& data, qint64 iMaxBytes)
{
    return m_client.ReadFileData(strRemote, data, iMaxBytes);
}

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
    listing->listLoops.removeIf(
        [iSlot](const stLoop& loop) { return loop.iLoopNumber == static_cast<qint64>(iSlot); });
}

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
    slotfolder::uniqueFolderName(strName, strMemoryFolder, workFolder());
}

quint16 JDeviceInterface::computeChecksum(const QString& strFolder, int iFormat)
{
    return checksum::computeChecksum(strFolder, iFormat);
}

quint16 JDeviceInterface::getChecksumForFiles(QStringList& lstFiles)
{
    return checksum::checksumForFiles(lstFiles);
}
