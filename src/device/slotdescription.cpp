/*
 * Rewrites a slot's description on the pedal. The current phrase.xml or patch.xml is read whole
 * and parsed, the caller's change is applied, and the new document is written into a temporary
 * folder. It is then handed to SafeSlotWriter::replaceFiles, which snapshots the slot and checks
 * the write, and the device's cached listing takes the same change. The second overload makes a
 * writer for one call and replaces the whole description with a given loop.
 */
#include "device/slotdescription.h"

#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/loopxml.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"

#include <QDir>
#include <QTemporaryDir>

namespace slotdescription {
namespace {

QString relativePath(E_DESCRIPTION eDescription)
{
    return eDescription == E_PHRASE ? QStringLiteral("PhraseA/phrase.xml") : QStringLiteral("patch.xml");
}

// The description as it is on the pedal now, read whole and accepted; false with why not.
bool readCurrent(ZentrelClient& client, const QString& strRemote, E_DESCRIPTION eDescription, stLoop& loop,
    QString& strWhy)
{
    FileSystemEntryInfo info;
    // A failed GetInfo is split by whether the last answer was lost, so the error tells a silent
    // pedal from one that only did not give the file.
    if (client.GetInfo(strRemote, false, &info) != 0) {
        strWhy = ZentrelClient::lastAnswerLost() ? QStringLiteral("the pedal did not answer")
                                                 : QStringLiteral("the pedal did not give it");
        return false;
    }
    if (!info.exists) {
        strWhy = QStringLiteral("the slot has none");
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without being
    // transferred; the read itself is bounded by the same limit.
    if (info.size > loopxml::kMaxFileSize) {
        strWhy = loopxml::tooLargeText(info.size);
        return false;
    }
    QByteArray data;
    if (client.ReadFileData(strRemote, data, loopxml::kMaxFileSize) != 0) {
        strWhy = QStringLiteral("the pedal did not give it whole");
        return false;
    }
    return eDescription == E_PHRASE ? loopxml::parsePhrase(data, loop, &strWhy)
                                    : loopxml::parsePatch(data, loop, &strWhy);
}

} // namespace

bool rewrite(JDeviceInterface& device, SafeSlotWriter& writer, const stDeviceData& memory, int iSlot,
    E_DESCRIPTION eDescription, const Change& change, QString& strError, stLoop* pWritten)
{
    J_TRACE();
    QString base;
    if (!writer.checkSlot(iSlot, strError) || !writer.baseFolder(memory.bInternal, base, strError))
        return false;
    const QString relative = relativePath(eDescription);
    const QString remote
        = slotfolder::joinRemote(slotfolder::joinRemote(base, slotfolder::remoteName(iSlot)), relative);
    stLoop loop;
    // Set before parsing and again after the change, so the loop always carries the number of the
    // slot it is written to, whatever the parser or the change left there.
    loop.iLoopNumber = iSlot;
    QString why;
    if (!readCurrent(*device.client(), remote, eDescription, loop, why)) {
        strError = QStringLiteral("left as it is: its description could not be read (%1)").arg(why);
        return false;
    }
    if (change)
        change(loop);
    loop.iLoopNumber = iSlot;

    const QString work = strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath;
    // The folder and the file in it are removed when folder goes out of scope, after replaceFiles
    // has sent the file.
    const QTemporaryDir folder(work + QStringLiteral("/description-XXXXXX"));
    const QString local = folder.path() + QLatin1Char('/') + relative;
    const QByteArray document = eDescription == E_PHRASE ? loopxml::phraseDocument(loop)
                                                         : loopxml::patchDocument(memory.strDeviceName, loop);
    stSlotSource source;
    source.strLocalFolder = folder.path();
    // The hash is left empty: the write is checked by size and content against the local file.
    source.files = {{relative, document.size(), QString()}};
    // Any failure to make the folder or write the document stops here, before the pedal is
    // touched.
    if (!folder.isValid() || !QDir().mkpath(QFileInfo(local).path())
        || !loopxml::writeFile(QFileInfo(local).path(), QFileInfo(local).fileName(), document)) {
        strError = QStringLiteral("cannot prepare the description in %1").arg(work);
        return false;
    }
    if (!writer.replaceFiles(memory.bInternal, iSlot, source, strError))
        return false;

    // The listing mirrors the pedal: its loop takes the same change.
    stDeviceData listing;
    if (device.cachedListing(memory.bInternal, listing)) {
        // Each listed loop is a copy, so the change reaches the device only through
        // updateLoopInfoForSynch; when no cached listing exists, the pedal is written all the same
        // and true is returned.
        for (stLoop listed : std::as_const(listing.listLoops)) {
            if (listed.iLoopNumber == iSlot) {
                if (change)
                    change(listed);
                listed.iLoopNumber = iSlot;
                device.updateLoopInfoForSynch(listed, memory.bInternal);
            }
        }
    }
    if (pWritten != nullptr)
        *pWritten = loop;
    return true;
}

bool rewrite(JDeviceInterface* pDevice, const stDeviceData& memory, const stLoop& loop,
    E_DESCRIPTION eDescription, SnapshotStore& store, E_VERIFY_WRITES eVerify)
{
    // Slot numbers start at 1, so a loop numbered 0 or less names no slot.
    if (pDevice == nullptr || !pDevice->isConnected() || loop.iLoopNumber < 1) {
        J_LOG_WARNING("No pedal to rewrite slot %d on", loop.iLoopNumber);
        return false;
    }
    // A row made from a slot that could not be read holds stand-ins, not the user's values.
    if (loop.strUnreadable.contains(QLatin1StringView("description"))
        || loop.strDescription.startsWith(QLatin1StringView("description unreadable"))) {
        J_LOG_WARNING(
            "Slot %d left as it is: its description was never read from the pedal", loop.iLoopNumber);
        return false;
    }
    SafeSlotWriter writer(*pDevice, store, eVerify);
    QString error;
    // The change replaces the parsed description with the caller's loop whole; the inner rewrite
    // then sets the slot number back.
    const bool written = rewrite(
        *pDevice, writer, memory, loop.iLoopNumber, eDescription,
        [&loop](stLoop& described) { described = loop; }, error);
    if (!written)
        J_LOG_WARNING("Slot %d: %s", loop.iLoopNumber, qUtf8Printable(error));
    return written;
}
} // namespace slotdescription
