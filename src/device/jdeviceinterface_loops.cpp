// Scanning side of the device facade: a memory's slot folders read into a listing, which is
// kept for synchronization when the scan succeeded.
#include "device/jdeviceinterface.h"

#include "core/logging.h"
#include "device/loopxml.h"
#include "device/memoryfigures.h"
#include "device/slotscan.h"

#include <array>
#include <utility>

// Shared body of loadInternalLoops and loadExternalLoops. It scans one memory into pData. When the
// scan's own property request carried no memory figures, it puts the old figures back and asks for
// them one by one through Connected. It replaces the cached listing of that memory with a copy
// only when the scan succeeded and the connection generation did not change. On failure the
// previous cached listing stays, while pData keeps whatever the scan put in it.
bool JDeviceInterface::loadLoops(
    bool bInternal, stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    J_TRACE();
    if (pData == nullptr || !isConnected()) {
        if (pError != nullptr)
            *pError = QStringLiteral("no pedal is connected");
        return false;
    }
    // Noted before any exchange, so a pedal that is let go and found again during the scan still
    // changes the value and keeps this listing out of the cache.
    const quint64 generation = connectionGeneration();
    // Property 15 first, as every look at the pedal starts; the memory figures come with the
    // scan's own request for all properties, or are asked for one by one when it has none.
    bool ok = true;
    intProperty(kPropConnected, &ok);
    // A refused property 15 does not stop the scan; only a lost answer does, which means the pedal
    // is gone.
    if (!ok && ZentrelClient::lastAnswerLost()) {
        if (pError != nullptr)
            *pError = QStringLiteral("the pedal did not answer");
        return false;
    }
    pData->listLoops.clear();
    // The four figures are set to -1 and their old values kept in before, so a negative free
    // figure after the scan shows that no figures came with it. Example: iMemoryFreeInt 500
    // becomes -1; if fromProperties does not accept the answer it stays -1 and is put back to 500
    // below.
    const std::array<qint32*, 4> figures {
        &pData->iMemoryFreeInt, &pData->iMemoryUsedInt, &pData->iMemoryFreeExt, &pData->iMemoryUsedExt};
    std::array<qint32, 4> before {};
    for (std::size_t i = 0; i < figures.size(); ++i)
        before[i] = std::exchange(*figures[i], -1);
    bool result
        = bInternal ? scanForInternalLoops(pData, progress, pError) : scanForSdLoops(pData, progress, pError);
    // Either free figure still negative means the scan's request gave no figures, or the scan
    // failed before reaching them.
    if (pData->iMemoryFreeInt < 0 || pData->iMemoryFreeExt < 0) {
        for (std::size_t i = 0; i < figures.size(); ++i)
            *figures[i] = before[i];
        // Connected runs only after a successful scan. A property it refuses keeps the success; a
        // lost answer turns the scan into a failure.
        if (result && !Connected(pData) && ZentrelClient::lastAnswerLost()) {
            if (pError != nullptr)
                *pError = QStringLiteral("the pedal did not answer");
            result = false;
        }
    }
    // bInternal is set on the copy, so the cached listing says which memory it mirrors whatever
    // pData carried.
    auto copy = std::make_unique<stDeviceData>(*pData);
    copy->bInternal = bInternal;
    const QMutexLocker locker(&m_portMutex);
    // Only a whole listing of the pedal still connected mirrors it.
    if (!result || generation != connectionGeneration()) {
        // A failed scan keeps its own error text; only a successful scan on a connection that
        // changed meanwhile gets this one.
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
// Asks for all properties with an empty key list and takes the memory figures from the answer when
// fromProperties accepts it. It reads the memory's base folder from the text property sBaseKey,
// lists that folder, and hands its subfolders to updateLoopInfo as slots. Each failure sets pError
// through fail and returns false.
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
    if (stMemoryFigures figures; memoryfigures::fromProperties(ints, figures)) {
        pData->iMemoryFreeInt = figures.iFreeInt;
        pData->iMemoryUsedInt = figures.iUsedInt;
        pData->iMemoryFreeExt = figures.iFreeExt;
        pData->iMemoryUsedExt = figures.iUsedExt;
    }
    // value() yields an empty string for a missing key, so an answer without the base key fails
    // here just as an empty name does.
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

// Both memories are scanned in turn into the same pData. The external scan runs even when the
// internal one failed, the result is true only when both succeeded, and no error text is returned.
bool JDeviceInterface::scanForLoops(stDeviceData* pData, ProgressCallback progress)
{
    const bool internal = scanForInternalLoops(pData, progress);
    const bool external = scanForSdLoops(pData, progress);
    return internal && external;
}

bool JDeviceInterface::updateLoopInfo(const QStringList& lstFolders, const QString& strBase,
    ZentrelClient* pClient, stDeviceData* pData, ProgressCallback progress, QString* pError)
{
    J_TRACE();
    QString why;
    // readSlots reads each listed folder under strBase into pData->listLoops and reports
    // percentages through the callback with an empty text. Because of the short-circuit it never
    // runs with a null pData or pClient; those cases get "nothing to scan" instead of readSlots'
    // own reason.
    if (pData == nullptr || pClient == nullptr
        || !slotscan::readSlots(
            *pClient, lstFolders, strBase, pData->listLoops,
            [progress](int iPercent) {
                if (progress != nullptr)
                    progress(iPercent, "");
            },
            why)) {
        if (pError != nullptr)
            *pError = pData == nullptr || pClient == nullptr ? QStringLiteral("nothing to scan") : why;
        return false;
    }
    return true;
}

bool JDeviceInterface::ParsePhraseXml(const QString& strFile, stLoop& loop)
{
    QByteArray data;
    // The file is read whole and then parsed; false when either step fails.
    return loopxml::readFile(strFile, data) && loopxml::parsePhrase(data, loop);
}

bool JDeviceInterface::ParsePatchXml(const stDeviceData* /*pData*/, const QString& strFile, stLoop& loop)
{
    QByteArray data;
    return loopxml::readFile(strFile, data) && loopxml::parsePatch(data, loop);
}
