/*
 * Writes loops into pedal slots on the worker thread and keeps the library rows in step. `install`
 * stores the pane atomically, clears it again on destruction and registers two worker operations.
 * Those operations cast their payload and call `writeToDevice` or `writeToDeviceLoopOnly`.
 * `writeToDevice` plans and converts the audio, checks free space, builds an `stLoop`, writes it
 * through a snapshotting `SafeSlotWriter`, then rewrites the slot's row. `writeToDeviceLoopOnly`
 * replaces only phrase.wav: it downloads the slot's other files into a temporary folder, adds the
 * new audio and writes the whole slot. Progress goes to the stored pane through
 * `fileProgressCallback`.
 */
#include "ui/content/ops/devicewrite.h"

#include "audio/pedalplan.h"
#include "core/logging.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/loopslotwrite.h"
#include "device/remotefiles.h"
#include "device/slotfolders.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/waveformat.h"
#include "ui/content/ops/writesettings.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/progressthrottle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <optional>

namespace devicewrite {

namespace {
// The pane whose progress and memory figures the writes report; read on the worker thread.
std::atomic<JContentView*>& pane()
{
    // Atomic because the GUI thread sets it while the worker reads it.
    static std::atomic<JContentView*> pPane {nullptr};
    return pPane;
}

QString tr(const char* szText)
{
    return QCoreApplication::translate("devicewrite", szText);
}

bool isTrue(const QVariant& value)
{
    // Only the exact text "true" counts, so "True" or "1" read as false.
    return value.toString() == QLatin1StringView("true");
}

void logUpdate(bool bOk)
{
    if (!bOk)
        J_LOG_WARNING(
            "Sql Error: %s", dbm != nullptr ? qUtf8Printable(dbm->lastError().text()) : "no library");
}

// A loop of a pedal memory: its working copy when it is still there, else read from the pedal
// into the working folder under a name that cannot leave it.
QString pedalAudio(JDeviceInterface* pFacade, const QSqlRecord& source)
{
    // An existing working copy is reused, and nothing is read from the pedal.
    const QString temp = source.value(QStringLiteral("temppath")).toString();
    if (!temp.isEmpty() && QFileInfo(temp).isFile())
        return temp;
    QString name = source.value(QStringLiteral("Name")).toString();
    // A name that `isSafeName` refuses becomes "Loop", so the local path stays inside the working
    // folder.
    if (!slotfolder::isSafeName(name))
        name = QStringLiteral("Loop");
    const QString base = strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath;
    const QString local = base + QLatin1Char('/') + name + QStringLiteral(".wav");
    if (pFacade != nullptr)
        pFacade->ReadRemoteFile(
            source.value(QStringLiteral("filepath")).toString(), local, &fileProgressRefresh);
    return local;
}

void saveToDevice(JBgThread& /*worker*/, void* pPayload, JBgThread::stOutcome& outcome)
{
    auto* save = static_cast<JBgThread::stSaveToDevice*>(pPayload);
    // With no library record, the outcome is left as it was.
    if (save->pLibraryRecord == nullptr)
        return;
    outcome.bData = writeToDevice(
        save->deviceData, *save->pLibraryRecord, save->slotRecord, outcome.strText, save->eVerify);
}

void saveLoopOnly(JBgThread& /*worker*/, void* pPayload, JBgThread::stOutcome& outcome)
{
    auto* save = static_cast<JBgThread::stSaveTodeviceLoopOnly*>(pPayload);
    // `iData` carries 0 on success and -1 on failure, as returned by `writeToDeviceLoopOnly`.
    outcome.iData = writeToDeviceLoopOnly(save->strLocalPath, save->strDevicePath, save->eVerify,
        &outcome.strText, nullptr, &save->strSnapshotFolder);
}
} // namespace

void install(JContentView* pPane)
{
    pane() = pPane;
    // The compare-exchange clears the pointer only if it still names this pane, so a pane
    // installed later is not cleared by an older one's destruction.
    QObject::connect(pPane, &QObject::destroyed, [pPane]() {
        JContentView* expected = pPane;
        pane().compare_exchange_strong(expected, nullptr);
    });
    JBgThread::addProgressSource(pPane);
    JBgThread::setOperation(JBgThread::E_SAVE_TO_DEVICE, &saveToDevice);
    JBgThread::setOperation(JBgThread::E_SAVE_TO_DEVICE_LOOP_ONLY, &saveLoopOnly);
}

void fileProgressCallback(int iPercentage, const char* szName)
{
    // Loaded per call: without a pane, progress is silently dropped.
    if (JContentView* pPane = pane().load())
        pPane->emitProgress(iPercentage, QString::fromUtf8(szName != nullptr ? szName : ""));
}

bool fileProgressCallback0(int iPercentage)
{
    // Always true, so a caller that stops on false keeps going.
    fileProgressCallback(iPercentage, "");
    return true;
}

void fileProgressRefresh(int /*iPercentage*/, const char* /*szName*/)
{
    // Runs the event loop of the calling thread while a remote file is read.
    QCoreApplication::processEvents();
}

bool writeToDevice(
    stDeviceData& device, QSqlRecord& source, QSqlRecord& target, QString& strError, E_VERIFY_WRITES eVerify)
{
    J_TRACE();
    const QVariant targetId = target.value(QStringLiteral("id"));
    // Source and target are the same row: there is nothing to write, and it counts as success.
    if (source.value(QStringLiteral("id")).toInt() == targetId.toInt())
        return true;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected()) {
        strError = tr("The pedal is not connected.");
        return false;
    }
    const int slot = target.value(QStringLiteral("Loop #")).toInt();
    // The new row is the source loop under the target slot's identity: target id, device and
    // storage, slot number, not in the library, no list id.
    QSqlRecord row = source;
    row.setValue(QStringLiteral("id"), targetId);
    row.setNull(QStringLiteral("tarvolistid"));
    row.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
    row.setValue(QStringLiteral("deviceid"), target.value(QStringLiteral("deviceid")));
    row.setValue(QStringLiteral("devicename"), device.strDeviceName);
    row.setValue(QStringLiteral("storagepath"), target.value(QStringLiteral("storagepath")));
    row.setValue(QStringLiteral("inlibrary"), QStringLiteral("false"));
    row.setValue(QStringLiteral("Loop #"), slot);

    const QString name = source.value(QStringLiteral("Name")).toString();
    // A source without a device id is a library loop and is read from its own file; a pedal loop
    // is fetched through `pedalAudio`.
    const QString audio = source.value(QStringLiteral("deviceid")).toString().isEmpty()
        ? source.value(QStringLiteral("filepath")).toString()
        : pedalAudio(facade, source);
    const bool mono = waveformat::isMonoModel(device.strDeviceName);
    // Nothing that cannot be written is converted or sent; the user learns why.
    const pedalplan::stAudioPlan plan = pedalplan::plan(audio, mono ? 1 : 2);
    if (plan.eKind == pedalplan::E_KIND::Cannot) {
        strError = tr("“%1” cannot be written to the pedal: %2.").arg(name, plan.strWhat);
        return false;
    }
    SnapshotStore store = writesettings::snapshotStore();
    SafeSlotWriter writer(*facade, store, eVerify);
    int freeInt = 0;
    int usedInt = 0;
    int freeExt = 0;
    int usedExt = 0;
    facade->getMemoryInfo(freeInt, usedInt, freeExt, usedExt);
    bool filled = false;
    qint64 old = 0;
    if (!writer.slotBytes(device.bInternal, slot, filled, old, strError))
        return false;
    // The loop being replaced leaves the slot first: its bytes count as free. The loop's size on
    // the pedal is known from its length, so a loop that cannot fit is never converted.
    const qint64 free = qint64(device.bInternal ? freeInt : freeExt) * 1048576 + old;
    if (plan.iBytes > free) {
        const QString file = QStringLiteral("<b>") + QFileInfo(audio).fileName() + QStringLiteral("</b>");
        strError = device.bInternal ? tr("There is not enough space on internal storage to copy the file "
                                         "'%1'. Please free some space and "
                                         "try again.")
                                          .arg(file)
                                    : tr("There is not enough space on external storage to copy the file "
                                         "'%1'. Please free some space and "
                                         "try again.")
                                          .arg(file);
        return false;
    }
    QString converted;
    // A nonzero result is failure. An empty `converted` means the audio is written as it is (see
    // `strFilePath` below).
    const int converting = waveformat::convertToWaveFormat(audio, converted, mono);
    if (converting != 0) {
        J_LOG_WARNING("Converting %s failed (%d)", qUtf8Printable(audio), converting);
        strError = tr("“%1” could not be converted for the pedal.").arg(name);
        return false;
    }

    stLoop loop;
    loop.bIsLoop = isTrue(source.value(QStringLiteral("isLoop")));
    loop.bIsReversed = isTrue(source.value(QStringLiteral("isReversed")));
    loop.sSettingsVersion = static_cast<qint16>(source.value(QStringLiteral("settingsVersion")).toInt());
    loop.sAudioVersion = static_cast<qint16>(source.value(QStringLiteral("audioVersion")).toInt());
    loop.sBeatsPerMeasure = static_cast<qint16>(source.value(QStringLiteral("bpMeasure")).toInt());
    loop.sBeatsPerMinute = static_cast<qint16>(source.value(QStringLiteral("bpMinute")).toInt());
    loop.strFilePath = converted.isEmpty() ? audio : converted;

    loop.strName = name;
    loop.iLoopNumber = slot;
    loop.iRating = source.value(QStringLiteral("Rating")).toInt();
    loop.strArtist = source.value(QStringLiteral("Artist")).toString();
    loop.strDescription = source.value(QStringLiteral("Description")).toString();
    loop.strGenre = source.value(QStringLiteral("Genre")).toString();
    loop.strTags = source.value(QStringLiteral("Tags")).toString();
    loop.strStopMode = source.value(QStringLiteral("StopMode")).toString();
    loop.strRhythmType = source.value(QStringLiteral("RhythmType")).toString();
    loop.strPatchGuid = source.value(QStringLiteral("guidpatch")).toString();
    loop.strOriginalGuid = source.value(QStringLiteral("guidoriginal")).toString();
    loop.strTempPath = source.value(QStringLiteral("temppath")).toString();

    // A loop gets its identity on its first way to a pedal; every copy of it shares it.
    if (loop.strPatchGuid.isEmpty() || loop.strOriginalGuid.isEmpty()) {
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        loop.strPatchGuid = guid;
        loop.strOriginalGuid = guid;
        source.setValue(QStringLiteral("guidoriginal"), guid);
        source.setValue(QStringLiteral("guidpatch"), guid);
        row.setValue(QStringLiteral("guidoriginal"), guid);
        row.setValue(QStringLiteral("guidpatch"), guid);
        if (dbm != nullptr && !source.value(QStringLiteral("id")).isNull())
            logUpdate(dbm->updateRecord(source,
                JSqlStatement(QStringLiteral("WHERE \"id\"=?"), {source.value(QStringLiteral("id"))}),
                QStringLiteral("loops")));
    }

    // The device data now lists just this loop.
    device.listLoops = {loop};
    loopslot::stWritten written;
    const bool ok = loopslot::write(
        *facade, writer, device, loop, loop.strFilePath,
        [name, throttle = ProgressThrottle()](qint64 iDone, qint64 iTotal) mutable {
            // Example: 512 of 2048 bytes gives 25 percent; the throttle decides which percentages
            // are reported.
            const int percent = iTotal > 0 ? static_cast<int>(iDone * 100 / iTotal) : 0;
            if (throttle.due(percent))
                fileProgressCallback(percent, qUtf8Printable(name));
        },
        written, strError);
    if (!ok)
        return false;
    // The figures are sent only when they could be re-read after the write.
    if (facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt)) {
        if (JContentView* pPane = pane().load())
            Q_EMIT pPane->memoryInfo(freeInt, usedInt, freeExt, usedExt);
    }
    row.setValue(QStringLiteral("filepath"), written.strRemoteAudio);
    row.setValue(QStringLiteral("temppath"), written.strLocalAudio);
    if (dbm == nullptr)
        return false;
    // The slot's row is matched by both id and device id of the target.
    const bool stored = dbm->updateRecord(row,
        JSqlStatement(QStringLiteral("WHERE \"id\"=? AND \"deviceid\"=?"),
            {targetId, target.value(QStringLiteral("deviceid"))}),
        QStringLiteral("loops"));
    logUpdate(stored);
    // The caller's target takes the new row only when the library stored it.
    if (stored)
        target = row;
    return stored;
}

int writeToDeviceLoopOnly(const QString& strLocal, const QString& strRemote, E_VERIFY_WRITES eVerify,
    QString* pError, SnapshotStore* pStore, QString* pSnapshotFolder)
{
    J_TRACE();
    // Fills the error text when one was asked for and gives -1.
    const auto fail = [pError](const QString& strWhy) {
        if (pError != nullptr)
            *pError = strWhy;
        return -1;
    };
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected())
        return fail(tr("The pedal is not connected."));
    if (!QFileInfo(strLocal).isFile())
        return fail(tr("“%1” does not exist.").arg(strLocal));
    // "<base>/PatchNN/PhraseA/phrase.wav": the slot is the folder two levels up.
    QString slotFolder = strRemote;
    const QString tail = QStringLiteral("/PhraseA/phrase.wav");
    if (!slotFolder.endsWith(tail))
        return fail(tr("“%1” is not a loop of the pedal.").arg(strRemote));
    slotFolder.chop(tail.size());
    const QString slotName = slotFolder.mid(slotFolder.lastIndexOf(QLatin1Char('/')) + 1);
    int slot = 0;
    if (!slotfolder::isSlotName(slotName, &slot))
        return fail(tr("“%1” is not a loop of the pedal.").arg(strRemote));
    std::optional<SnapshotStore> own;
    if (pStore == nullptr)
        own.emplace(writesettings::snapshotStore());
    SafeSlotWriter writer(*facade, pStore != nullptr ? *pStore : *own, eVerify);
    QString error;
    bool internal = true;
    QString base;
    // The internal base is tried first, then the external one; the slot folder must equal the
    // joined path exactly to pick a memory.
    if (writer.baseFolder(true, base, error) && slotfolder::joinRemote(base, slotName) == slotFolder) {
        internal = true;
    } else if (writer.baseFolder(false, base, error)
        && slotfolder::joinRemote(base, slotName) == slotFolder) {
        internal = false;
    } else {
        J_LOG_WARNING("%s is not a slot of the pedal", qUtf8Printable(strRemote));
        return fail(error.isEmpty() ? tr("“%1” is not a loop of the pedal.").arg(strRemote) : error);
    }
    // The slot's other files come along unchanged: the whole slot is written, so its old state
    // is snapshotted and the new one checked like any other write. Its old audio is not fetched
    // here: it is replaced, and the snapshot reads it anyway.
    const QTemporaryDir work(
        (strTempDirPath.isEmpty() ? QDir::tempPath() : strTempDirPath) + QStringLiteral("/loop-only-XXXXXX"));
    QList<remotefiles::stRemoteFile> files;
    if (!work.isValid() || !remotefiles::list(*facade->client(), slotFolder, files, error))
        return fail(tr("The loop's slot could not be read from the pedal; it is as it was."));
    const QString local = work.path() + QLatin1Char('/') + slotName;
    // "PhraseA/phrase.wav", the slot-relative name of the audio being replaced.
    const QString audioName = tail.mid(1);
    for (const remotefiles::stRemoteFile& file : std::as_const(files)) {
        if (file.strRelative == audioName)
            continue;
        const QString path = local + QLatin1Char('/') + file.strRelative;
        // Nested relative paths get their folders created first; a nonzero result from
        // `GetRemoteFile` is a failed download.
        if (!QDir().mkpath(QFileInfo(path).path())
            || facade->client()->GetRemoteFile(slotfolder::joinRemote(slotFolder, file.strRelative), path, {})
                != 0)
            return fail(tr("The loop's slot could not be read from the pedal; it is as it was."));
    }
    const QString audio = local + QLatin1Char('/') + audioName;
    if (!QDir().mkpath(QFileInfo(audio).path()) || !QFile::copy(strLocal, audio))
        return fail(tr("The working folder is full or not writable; the pedal is as it was."));
    stSlotSource source;
    // The folder is read back as a slot source and written whole; the write runs only if reading
    // succeeded.
    if (!SafeSlotWriter::sourceFromFolder(local, source, error, false)
        || !writer.writeSlot(
            internal, slot, source,
            [](qint64 iDone, qint64 iTotal) {
                fileProgressCallback(iTotal > 0 ? static_cast<int>(iDone * 100 / iTotal) : 0, "phrase.wav");
            },
            error)) {
        J_LOG_WARNING(
            "Replacing the audio of %s failed: %s", qUtf8Printable(strRemote), qUtf8Printable(error));
        return fail(error);
    }
    if (pSnapshotFolder != nullptr)
        *pSnapshotFolder = (pStore != nullptr ? *pStore : *own).currentFolder();
    return 0;
}

} // namespace devicewrite
