// Copying a list onto a pedal memory: the questions and the pre-flight check on the GUI thread,
// the slot-by-slot copy on the worker. Every slot goes through the safe slot write, so a
// replaced loop is kept in a snapshot and a failed slot gets its old loop back.
#include "ui/resource/jresourceview.h"

#include "audio/pedalplan.h"
#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/loopslotwrite.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/libraryloops.h"
#include "ui/content/ops/waveformat.h"
#include "ui/content/ops/writepreflight.h"
#include "ui/content/ops/writesettings.h"
#include "ui/prompt/jprompter.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jslottable.h"
#include "ui/shell/jmainwindow.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/progressthrottle.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace {

// Runs the statement on the library's connection and collects the result rows in order. Without a
// library, or when the exec fails, the list comes back empty, so callers cannot tell an error from
// "no rows".
QList<QSqlRecord> readRows(const JSqlStatement& statement)
{
    QList<QSqlRecord> rows;
    if (dbm == nullptr)
        return rows;
    QSqlQuery query(dbm->database());
    if (!dbm->exec(statement, query))
        return rows;
    while (query.next())
        rows << query.record();
    return rows;
}

// The storagepath column holds one of these two words, and it is the only thing that tells a
// pedal's internal rows from its card rows.
QString storage(bool bInternal)
{
    return bInternal ? QStringLiteral("internal") : QStringLiteral("external");
}

// The device row of one slot of the memory.
QSqlRecord deviceRow(const QString& strDeviceId, bool bInternal, int iSlot)
{
    // Only rows with a non-null device id equal to this pedal's count. With several matches the
    // first is used. With none, an empty record comes back, which the copy reads as "no device row
    // to update".
    const QList<QSqlRecord> rows
        = readRows(JSqlStatement(QStringLiteral("SELECT * FROM loops WHERE \"Loop #\" = ? AND storagepath=? "
                                                "AND deviceid IS NOT NULL AND deviceid=?"),
            {iSlot, storage(bInternal), strDeviceId}));
    return rows.isEmpty() ? QSqlRecord() : rows.first();
}

// isvalid is stored as text, so only the exact lowercase "true" counts. "1", "TRUE" or null all
// read as false.
bool isTrue(const QVariant& value)
{
    return value.toString() == QLatin1StringView("true");
}

// "1–4, 7, 9–10"
QString slotRanges(QList<int> lstSlots)
{
    // The list is taken by value, so sorting leaves the caller's copy alone. Example: {9, 1, 2, 3,
    // 4, 7, 10} sorts to 1,2,3,4,7,9,10. i=0 runs j to 3 ("1–4"), then 7 stands alone, then 9 runs
    // to 10, giving "1–4, 7, 9–10". A repeated slot is not one more than its neighbour, so {3, 3}
    // gives "3, 3".
    std::sort(lstSlots.begin(), lstSlots.end());
    QStringList parts;
    for (qsizetype i = 0; i < lstSlots.size();) {
        qsizetype j = i;
        while (j + 1 < lstSlots.size() && lstSlots.at(j + 1) == lstSlots.at(j) + 1)
            ++j;
        parts << (i == j ? QString::number(lstSlots.at(i))
                         : QStringLiteral("%1–%2").arg(lstSlots.at(i)).arg(lstSlots.at(j)));
        i = j + 1;
    }
    // With no slots written, the messages say a translated "none" rather than leaving a blank.
    return parts.isEmpty() ? JResourceView::tr("none") : parts.join(QStringLiteral(", "));
}

// The WHERE matches both id and deviceid, so only this pedal's row is changed. A failure is logged
// with the library's last error and returned as false; the copy goes on either way.
bool updateDeviceRow(QSqlRecord& target)
{
    const JSqlStatement where(QStringLiteral("WHERE \"id\"=? AND \"deviceid\"=?"),
        {target.value(QStringLiteral("id")), target.value(QStringLiteral("deviceid"))});
    J_LOG_DEBUG("query: UPDATE loops ... %s", qUtf8Printable(where.strText));
    if (dbm != nullptr && dbm->updateRecord(target, where, QStringLiteral("loops")))
        return true;
    J_LOG_WARNING("Sql Error: %s", dbm != nullptr ? qUtf8Printable(dbm->lastError().text()) : "no library");
    return false;
}

// The device row takes the loop's values; id, device and slot columns stay.
void fillTarget(QSqlRecord& target, const QSqlRecord& row, const loopslot::stWritten& written)
{
    // These columns carry the loop. Columns not named here (id, deviceid, "Loop #", storagepath,
    // devicename) keep the device row's own values.
    for (const char* column : {"Name", "Length", "Rating", "Description", "Artist", "Genre", "Tags",
             "StopMode", "RhythmType", "bpMeasure", "bpMinute", "isReversed", "isLoop", "settingsVersion",
             "audioVersion", "guidoriginal", "guidpatch", "guidphrase"}) {
        const QString name = QString::fromLatin1(column);
        target.setValue(name, row.value(name));
    }
    // A device row belongs to the pedal, not to a list, so the list key is cleared. filepath takes
    // the path the write reports on the pedal, and temppath takes the local audio it sent.
    target.setNull(QStringLiteral("tarvolistid"));
    target.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
    target.setValue(QStringLiteral("filepath"), written.strRemoteAudio);
    target.setValue(QStringLiteral("temppath"), written.strLocalAudio);
}

void emptyTarget(QSqlRecord& target)
{
    // Rating is set to 0 rather than null. filepath is not in the list below, so an emptied slot
    // keeps its last path.
    target.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
    target.setValue(QStringLiteral("Rating"), 0);
    for (const char* column : {"devicename", "tarvolistid", "Name", "Length", "Description", "Artist",
             "Genre", "Tags", "StopMode", "RhythmType", "bpMeasure", "bpMinute", "isReversed", "isLoop",
             "settingsVersion", "audioVersion", "guidoriginal", "guidpatch", "guidphrase", "temppath"})
        target.setNull(QString::fromLatin1(column));
}

QString spaceMessage(bool bInternal, const QString& strFile)
{
    // Only the base name goes into the message, in bold HTML. The two sentences are kept whole so
    // each can be translated as one.
    const QString name = QStringLiteral("<b>") + QFileInfo(strFile).fileName() + QStringLiteral("</b>");
    return bInternal
        ? JResourceView::tr("There is not enough space on internal storage to copy the file '%1'. "
                            "Please free some space and try again.")
              .arg(name)
        : JResourceView::tr("There is not enough space on external storage to copy the file '%1'. "
                            "Please free some space and try again.")
              .arg(name);
}

} // namespace

void JResourceView::copyListOntoMemory(qint32 iKey, JDeviceMemoryNode* pMemory)
{
    J_TRACE();
    // Without a memory node or a library, nothing is asked.
    if (pMemory == nullptr || dbm == nullptr)
        return;
    const QString question = tr("The loops now on the device are copied into a snapshot before they are "
                                "replaced; loopdesk-cli restore-snapshot brings them back. Are you sure "
                                "you want to replace the existing items in the device?");
    // The replace question comes before any row is read; any answer other than Yes ends the call.
    if (JPrompter::question(pMainWindow, QString(), question) != QMessageBox::Yes)
        return;
    // Slot order, whatever order the rows were stored in.
    const QList<QSqlRecord> rows = readRows(JSqlStatement(
        QStringLiteral("SELECT * FROM loops WHERE \"tarvolistid\"=? ORDER BY \"Loop #\""), {iKey}));
    const QString deviceName = pMemory->deviceName();
    const bool internal = pMemory->isInternal();
    const int slots = slottable::slotsPerMemory(deviceName);
    // Asked only when the list has more rows than the memory has slots. Example: 12 rows and 10
    // slots ask about "first 10", and the mid below then keeps rows 0–9.
    if (slots < rows.size()
        && JPrompter::question(pMainWindow, QString(),
               tr("Only first %1 loops will be copied to the device. Do you want to proceed?").arg(slots))
            != QMessageBox::Yes)
        return;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // Checked after the questions: no slots, an empty list, or a missing or disconnected pedal
    // ends the call without a message.
    if (slots < 1 || rows.isEmpty() || facade == nullptr || !facade->isConnected() || !m_bDevicePresent)
        return;
    // Device rows are keyed by the pedal's path, so the same value finds the filled slots here and
    // the target rows on the worker.
    const QString deviceId = facade->devicePath();

    JBgThread::stCopyTarvolistToDevice payload;
    payload.lstRecords = rows.mid(0, slots);
    payload.strDeviceName = deviceName;
    payload.strDeviceId = deviceId;
    payload.bInternal = internal;
    // The verify mode is read once, so the preflight writer and the worker's writer use the same
    // one.
    payload.eVerify = writesettings::verifyMode();

    {
        // Nothing is written before the user has seen what will happen to every slot.
        writepreflight::stCheck check;
        QString listName;
        // If no entry carries the key, the name stays empty in the question.
        for (JTarvoList* entry : listEntries()) {
            if (entry->getSetPrimaryKey() == iKey)
                listName = entry->getTarvoListName();
        }
        check.strWhat = tr("the list “%1”").arg(listName);
        check.strMemory = (internal ? tr("the internal memory of %1") : tr("the memory card of %1"))
                              .arg(deviceName.toHtmlEscaped());
        for (const QSqlRecord& row : std::as_const(payload.lstRecords)) {
            writepreflight::stSlot slot;
            slot.iSlot = row.value(QStringLiteral("Loop #")).toInt();
            slot.bClear = !isTrue(row.value(QStringLiteral("isvalid")));
            slot.strName = slot.bClear ? QString() : row.value(QStringLiteral("Name")).toString();
            slot.strSource = row.value(QStringLiteral("filepath")).toString();
            check.slots << slot;
        }
        // Slots that the library records as holding a valid loop on this pedal and memory; measure
        // is given them with the planned slots.
        QSet<int> filled;
        for (const QSqlRecord& row : readRows(JSqlStatement(
                 QStringLiteral(
                     "SELECT \"Loop #\" FROM loops WHERE deviceid=? AND storagepath=? AND isvalid='true'"),
                 {deviceId, storage(internal)})))
            filled.insert(row.value(0).toInt());
        SnapshotStore store = writesettings::snapshotStore();
        // This writer only measures; the worker builds its own from the same store and verify
        // mode.
        SafeSlotWriter writer(*facade, store, payload.eVerify);
        QString error;
        // Mono models are measured with 1 channel and the rest with 2, as on the worker. On
        // failure, the error is shown and nothing is written.
        if (!writepreflight::measure(writer, *facade, internal, waveformat::isMonoModel(deviceName) ? 1 : 2,
                filled, check, error)) {
            JPrompter::warning(pMainWindow, tr("Copy to device"), error);
            return;
        }
        if (!writepreflight::ask(pMainWindow, check))
            return;
    }

    {
        // The dialog runs the copy operation on the worker with this payload and blocks until it
        // ends. Its scope closes it before the signal below.
        JProgressDialog dialog(JBgThread::E_COPY_TARVOLIST_TO_DEVICE, &payload, pMainWindow);
        dialog.showProgessDialog();
    }
    // Emitted whatever the outcome, even when some slots failed.
    Q_EMIT deviceContentChanged();
}

void JResourceView::copyListToDevice(JBgThread& worker, void* pPayload, JBgThread::stOutcome& outcome)
{
    J_TRACE();
    auto& copy = *static_cast<JBgThread::stCopyTarvolistToDevice*>(pPayload);
    // Set before any check, so even an early return is reported as carrying data. The only text
    // the user gets is outcome.strText.
    outcome.bData = true;
    JResourceView* pane = m_pInstance;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (pane == nullptr || facade == nullptr || !facade->isConnected())
        return;
    // Taken once at the start: pedalGone compares against it, so a replug during the copy counts
    // as the pedal leaving.
    const quint64 generation = facade->connectionGeneration();
    const bool internal = copy.bInternal;
    const int channels = waveformat::isMonoModel(copy.strDeviceName) ? 1 : 2;
    SnapshotStore store = writesettings::snapshotStore();
    SafeSlotWriter writer(*facade, store, copy.eVerify);
    stDeviceData memory;
    memory.strDeviceName = copy.strDeviceName;
    memory.bInternal = internal;
    QStringList problems;
    QString stopped;

    // The memory figures are read at the start and after every change of a slot, not before
    // each slot: nothing of ours changed them in between, and the safe slot write checks the
    // room itself before it writes.
    int freeMiB = 0;
    // Sends the figures to the pane and keeps the free MiB of the memory being written. If the
    // read fails, all four stay 0, so freeMiB becomes 0 and only the replaced loop's bytes count
    // as room.
    const auto figures = [&] {
        int freeInt = 0;
        int usedInt = 0;
        int freeExt = 0;
        int usedExt = 0;
        if (facade->readMemoryInfo(freeInt, usedInt, freeExt, usedExt))
            Q_EMIT pane->memoryInfo(freeInt, usedInt, freeExt, usedExt);
        freeMiB = internal ? freeInt : freeExt;
    };
    figures();
    const auto gone
        = [&] { return !pane->m_bDevicePresent.load() || loopslot::pedalGone(*facade, generation); };
    const auto goneText = [&](const QString& strWhy) {
        return tr("The pedal went away during the copy. Slots written: %1. %2")
            .arg(slotRanges(copy.lstWritten), strWhy);
    };

    const int slots = slottable::slotsPerMemory(copy.strDeviceName);
    // Bounded by the model's slot count as well as the payload rows.
    for (qsizetype i = 0; i < copy.lstRecords.size() && i < slots; ++i) {
        // Cleared at the start of each slot, so the dialog does not keep showing the previous loop
        // while this one is checked or converted.
        worker.setCurrentItemName(QString());
        const QSqlRecord& row = copy.lstRecords.at(i);
        const int slot = row.value(QStringLiteral("Loop #")).toInt();
        // Checked only between slots; a slot already being written runs to its end. The message
        // depends on whether the pedal also left.
        if (worker.isCancelRequested()) {
            stopped = gone() ? goneText(tr("The copy stopped before slot %1.").arg(slot))
                             : tr("The copy was stopped before slot %1. Slots written: %2.")
                                   .arg(slot)
                                   .arg(slotRanges(copy.lstWritten));
            break;
        }
        if (gone()) {
            stopped = goneText(tr("The copy stopped before slot %1.").arg(slot));
            break;
        }
        QSqlRecord target = deviceRow(copy.strDeviceId, internal, slot);
        QString error;
        if (!isTrue(row.value(QStringLiteral("isvalid")))) {
            // An empty list slot empties the pedal's slot; its loop goes into the snapshot.
            bool erased = false;
            // If emptying fails while the pedal is gone, the copy stops. Otherwise the slot joins
            // the problems and the figures are read again, as the slot may have changed in part.
            if (!loopslot::clear(*facade, writer, internal, slot, error, &erased)) {
                if (gone()) {
                    stopped = goneText(tr("Slot %1 was being emptied: %2.").arg(slot).arg(error));
                    break;
                }
                problems << tr("slot %1: %2").arg(slot).arg(error);
                figures();
                continue;
            }
            // An emptied slot counts as written even when there was nothing in it to erase. The
            // figures are read again only when something was erased.
            copy.lstWritten << slot;
            if (!target.isEmpty()) {
                emptyTarget(target);
                updateDeviceRow(target);
            }
            if (erased)
                figures();
            continue;
        }

        const QString name = row.value(QStringLiteral("Name")).toString();
        const QString source = row.value(QStringLiteral("filepath")).toString();
        const pedalplan::stAudioPlan plan = pedalplan::plan(source, channels);
        if (plan.eKind == pedalplan::E_KIND::Cannot) {
            problems << tr("slot %1 (%2): skipped, %3").arg(slot).arg(name, plan.strWhat);
            continue;
        }
        QString converted;
        // A nonzero result is an error code shown in the message. An empty converted path means
        // the source is sent as it is.
        const int converting = waveformat::convertToWaveFormat(source, converted, channels == 1);
        if (converting != 0) {
            problems << tr("slot %1 (%2): skipped, the conversion failed (%3)")
                            .arg(slot)
                            .arg(name)
                            .arg(converting);
            continue;
        }
        const QString audio = converted.isEmpty() ? source : converted;
        bool filled = false;
        qint64 old = 0;
        // Checked again after planning and conversion, just before the pedal is asked about the
        // slot.
        if (gone()) {
            stopped = goneText(tr("The copy stopped before slot %1.").arg(slot));
            break;
        }
        // Reports whether the slot holds a loop and, in old, its size in bytes. If that cannot be
        // read, the slot is skipped.
        if (!writer.slotBytes(internal, slot, filled, old, error)) {
            problems << tr("slot %1 (%2): %3").arg(slot).arg(name, error);
            continue;
        }
        // The replaced loop's bytes count as free: it leaves the slot before the new one comes.
        if (QFileInfo(audio).size() > qint64(freeMiB) * 1048576 + old) {
            stopped = spaceMessage(internal, audio);
            break;
        }
        worker.setCurrentItemName(name);
        stLoop loop = libraryloops::loopOfRow(row);
        loop.strFilePath = audio;
        loopslot::stWritten written;
        // The last argument says whether audio is the converted file rather than the source.
        const bool ok = loopslot::write(
            *facade, writer, memory, loop, audio,
            [pane, name, throttle = ProgressThrottle()](qint64 iDone, qint64 iTotal) mutable {
                const int percent = iTotal > 0 ? static_cast<int>(iDone * 100 / iTotal) : 0;
                if (throttle.due(percent))
                    pane->emitProgress(percent, name);
            },
            written, error, !converted.isEmpty());
        // Same split as for emptying: the pedal leaving stops the copy, and any other failure
        // skips the slot and reads the figures again.
        if (!ok) {
            if (gone()) {
                stopped = goneText(tr("Slot %1 (%2) was being written: %3.").arg(slot).arg(name, error));
                break;
            }
            problems << tr("slot %1 (%2): %3").arg(slot).arg(name, error);
            figures();
            continue;
        }
        copy.lstWritten << slot;
        if (!target.isEmpty()) {
            fillTarget(target, row, written);
            updateDeviceRow(target);
        }
        figures();
    }
    worker.setCurrentItemName(QString());
    QStringList text;
    if (!stopped.isEmpty())
        text << stopped;
    if (!problems.isEmpty())
        text << tr("These slots were not written:") + QStringLiteral("<br>")
                + problems.join(QStringLiteral("<br>"));
    // A clean run returns empty text. The snapshot id is added only when something stopped or
    // failed and the store holds a snapshot. Lines are joined with <br>: the stop message first,
    // then the slot problems.
    if (!store.currentId().isEmpty() && !text.isEmpty())
        text << tr("The loops that were replaced are kept in snapshot %1.").arg(store.currentId());
    outcome.strText = text.join(QStringLiteral("<br>"));
}
