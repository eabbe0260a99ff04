// Reading a memory's slot folders into loops: each slot's WAV header and two descriptions,
// with what cannot be read marked and a lost answer failing the scan.
#include "device/slotscan.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/loopxml.h"
#include "device/slotaudio.h"
#include "device/slotfolders.h"
#include "link/zentrelclient.h"

#include <QScopeGuard>
#include <QSet>

#include <cmath>
#include <future>
#include <utility>
#include <vector>

namespace slotscan {

namespace {

enum class eRead { eOk, eUnreadable, eLost };
enum class eFetch { eOk, eUnreadable, eLost };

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

// What a scan read of one slot, before its descriptions are parsed.
struct stFetchedSlot {
    stLoop loop; // its number, audio path and length
    QString strPath;
    QByteArray patch; // empty when it could not be read
    QByteArray phrase;
    bool bAudioRead = false;
};
constexpr std::size_t kParseBatch = 25;

QList<stLoop> parseSlots(const std::vector<stFetchedSlot>& slots)
{
    QList<stLoop> loops;
    loops.reserve(static_cast<qsizetype>(slots.size()));
    for (const stFetchedSlot& fetched : slots) {
        stLoop loop = fetched.loop;
        QStringList unreadable;
        // Each description that parses is used; a parse that fails leaves the loop as it was.
        const bool patchRead = !fetched.patch.isEmpty() && loopxml::parsePatch(fetched.patch, loop);
        const bool phraseRead = !fetched.phrase.isEmpty() && loopxml::parsePhrase(fetched.phrase, loop);
        if (!patchRead)
            loop.strName = QStringLiteral("Loop_") + slotfolder::twoDigits(loop.iLoopNumber);
        if (!patchRead || !phraseRead)
            unreadable << QStringLiteral("description unreadable");
        if (!fetched.bAudioRead) {
            loop.fLength = 0.0F;
            unreadable << QStringLiteral("audio unreadable");
        }
        loop.strUnreadable = unreadable.join(QStringLiteral(", "));
        if (!unreadable.isEmpty())
            J_LOG_WARNING(
                "Slot folder %s: %s", qUtf8Printable(fetched.strPath), qUtf8Printable(loop.strUnreadable));
        loops.append(loop);
    }
    return loops;
}

// Fetches a small description file into memory, refusing anything larger than a description
// can be, so that a hostile pedal cannot exhaust memory through a scan. Kept in memory: a scan
// reads two of them per slot, and a file written and read back for each costs more than the
// exchanges that fetched it.
eFetch fetchDescription(ZentrelClient& client, const QString& strRemote, QByteArray& data)
{
    data.clear();
    qint64 handle = 0;
    qint64 size = 0;
    if (client.OpenRemoteFile(strRemote, FileOpenRequest::eRead, &handle, &size) != 0)
        return ZentrelClient::lastAnswerLost() ? eFetch::eLost : eFetch::eUnreadable;
    eFetch result = eFetch::eOk;
    if (size < 0 || size > loopxml::kMaxFileSize) {
        J_LOG_WARNING("%s: %lld bytes is too large for a loop description", qUtf8Printable(strRemote), size);
        result = eFetch::eUnreadable;
    }
    QByteArray block(8192, Qt::Uninitialized);
    while (result == eFetch::eOk && data.size() < size) {
        int count = 0;
        if (client.ReadRemoteFile(handle, block.data(), static_cast<int>(block.size()), &count) != 0)
            result = ZentrelClient::lastAnswerLost() ? eFetch::eLost : eFetch::eUnreadable;
        else if (count <= 0) // ended before the announced size
            result = eFetch::eUnreadable;
        else
            data.append(block.constData(), std::min<qsizetype>(count, size - data.size()));
    }
    if (client.CloseRemoteFile(handle) != 0 && ZentrelClient::lastAnswerLost())
        return eFetch::eLost;
    if (result != eFetch::eOk)
        data.clear();
    return result;
}

} // namespace

bool readSlots(ZentrelClient& client, const QStringList& lstFolders, const QString& strBase,
    QList<stLoop>& loops, const std::function<void(int)>& progress, QString& strError)
{
    J_TRACE();
    const auto fail = [&strError](const QString& strWhy) {
        J_LOG_WARNING("Scan failed: %s", qUtf8Printable(strWhy));
        strError = strWhy;
        return false;
    };
    if (lstFolders.isEmpty())
        return fail(QStringLiteral("nothing to scan"));
    QStringList folders = lstFolders;
    folders.sort(Qt::CaseSensitive);
    QByteArray patchData;
    QByteArray phraseData;
    // The channel count is the pedal's, not the file's: read it once for the whole scan.
    qint32 channels = 0;
    if (client.GetProperty({}, JDeviceInterface::kPropChannels, &channels) != 0)
        return fail(QStringLiteral("the pedal did not tell its channel count"));
    if (channels <= 0)
        return fail(QStringLiteral("the pedal reports %1 channels").arg(channels));
    QSet<int> seen;
    // The descriptions of a batch of slots are parsed on another thread while the next slots
    // are read: the line's exchanges are what a scan waits for.
    std::vector<stFetchedSlot> batch;
    std::vector<std::future<QList<stLoop>>> parsing;
    const auto parseBatch = [&batch, &parsing] {
        if (!batch.empty())
            parsing.push_back(std::async(std::launch::async, parseSlots, std::exchange(batch, {})));
    };
    // However the scan ends, the slots read so far are listed, in order.
    const auto listRead = qScopeGuard([&] {
        parseBatch();
        for (std::future<QList<stLoop>>& parsed : parsing)
            loops.append(parsed.get());
    });
    const qsizetype n = folders.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& folder = folders.at(i);
        const auto report = [&]() {
            if (progress)
                progress(static_cast<int>(i * 100 / n));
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
        const eRead wav = wavSeconds(client, audio, channels, loop.fLength);
        if (wav == eRead::eLost)
            return lost(audio);
        const eFetch patchFetch = fetchDescription(client, patch, patchData);
        if (patchFetch == eFetch::eLost)
            return lost(patch);
        const eFetch phraseFetch = fetchDescription(client, phrase, phraseData);
        if (phraseFetch == eFetch::eLost)
            return lost(phrase);
        // A refused read marks the slot only when the slot is still there: a memory card taken
        // out (or a slot removed) during the scan fails it, as a lost answer does.
        if (wav == eRead::eUnreadable || patchFetch == eFetch::eUnreadable
            || phraseFetch == eFetch::eUnreadable) {
            const QString gone = slotGone(client, slotPath);
            if (ZentrelClient::lastAnswerLost())
                return lost(slotPath);
            if (!gone.isEmpty())
                return fail(gone);
        }
        seen.insert(slot);
        batch.push_back({loop, slotPath, patchFetch == eFetch::eOk ? patchData : QByteArray(),
            phraseFetch == eFetch::eOk ? phraseData : QByteArray(), wav == eRead::eOk});
        if (batch.size() == kParseBatch)
            parseBatch();
        report();
    }
    return true;
}

} // namespace slotscan
