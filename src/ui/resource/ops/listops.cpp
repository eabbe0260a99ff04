/*
 * Turns the resource pane's list actions into undoable commands, writes a list's slots and colour
 * straight into the library, and copies a list onto a pedal memory. Add, rename, remove and
 * duplicate each fill a JResourceViewCommand::stUndoData with what the command and its undo need,
 * then push one command kind for the pane. The stored data include the key, the new and old names,
 * and the slot rows. copyOntoMemory goes from questions to a slot plan to the worker's write
 * behind a progress dialog. Its result comes back through a shared payload and is turned into a
 * status line by copySummary.
 */
#include "ui/resource/ops/listops.h"

#include "core/logging.h"
#include "core/pedalmodels.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "library/slotrows.h"
#include "ui/content/ops/writepreflight.h"
#include "ui/prompt/jprompter.h"
#include "ui/resource/jdevicememorynode.h"
#include "ui/resource/jresourceview.h"
#include "ui/resource/jresourceviewcommand.h"
#include "ui/resource/jtarvolist.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlError>

#include <algorithm>

namespace listops {

namespace {
// The pane's texts keep the pane's translation context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(JResourceView)
};
} // namespace

QString defaultName()
{
    return QStringLiteral("NewTarvoList");
}

void add(JResourceView* pPane)
{
    // No entry and no key are given for a new list: only the name it starts with.
    JResourceViewCommand::stUndoData undo;
    undo.strName = defaultName();
    JResourceViewCommand::push(pPane, nullptr, undo, JResourceViewCommand::E_CREATE);
}

void rename(JResourceView* pPane, JTarvoList* pEntry)
{
    JDatabaseManager* pLibrary = pPane->library();
    if (pEntry == nullptr || pLibrary == nullptr)
        return;
    JResourceViewCommand::stUndoData undo;
    undo.iKey = pEntry->getSetPrimaryKey();
    undo.strName = pEntry->getTarvoListName();
    // The old name is read from the library under the entry's key, because the entry already
    // carries the edited name; undo needs the stored one back.
    undo.strOldName = listrows::storedName(*pLibrary, undo.iKey);
    if (!pPane->isCommandRunning()) {
        JResourceViewCommand::push(pPane, pEntry, undo, JResourceViewCommand::E_RENAME);
        return;
    }
    // The queued call runs on the pane's thread after the running command has returned. The
    // QPointer drops the rename when that command deleted the entry meanwhile. `undo` is captured
    // by value, so it outlives this call.
    QMetaObject::invokeMethod(
        pPane,
        [pPane, guard = QPointer<JTarvoList>(pEntry), undo]() {
            if (!guard.isNull())
                JResourceViewCommand::push(pPane, guard, undo, JResourceViewCommand::E_RENAME);
        },
        Qt::QueuedConnection);
}

void remove(JResourceView* pPane, JTarvoList* pEntry)
{
    JDatabaseManager* pLibrary = pPane->library();
    // Library entries are never removed here; a null entry or a pane with no open library does
    // nothing.
    if (pEntry == nullptr || pEntry->isLibrary() || pLibrary == nullptr)
        return;
    JResourceViewCommand::stUndoData undo;
    undo.iKey = pEntry->getSetPrimaryKey();
    undo.strName = pEntry->getTarvoListName();
    // The list's slot rows are read before the delete is pushed, so that undo can put them back
    // with the list.
    undo.lstRecords = listrows::slotRows(*pLibrary, undo.iKey, true);
    JResourceViewCommand::push(pPane, pEntry, undo, JResourceViewCommand::E_DELETE);
}

void duplicate(JResourceView* pPane, JTarvoList* pEntry)
{
    // Only the source's name goes into the command; the key and the copied slots are left to the
    // command.
    if (pEntry == nullptr)
        return;
    JResourceViewCommand::stUndoData undo;
    undo.strName = pEntry->getTarvoListName();
    JResourceViewCommand::push(pPane, pEntry, undo, JResourceViewCommand::E_DUPLICATE);
}

void storeLoops(JDatabaseManager& library, int iKey, const QList<stLoop>& lstLoops, bool bPreserveLocations)
{
    if (iKey < 0)
        return;
    // The caller's list stays untouched; only the copy is renumbered.
    QList<stLoop> placed = lstLoops;
    // Without preserved locations, the loops are packed from slot 1 in list order, e.g. loops
    // numbered 4, 9 and 12 land in slots 1, 2 and 3.
    for (int i = 0; i < placed.size(); ++i) {
        if (!bPreserveLocations)
            placed[i].iLoopNumber = i + 1;
    }
    // A failed write is only logged; the caller gets no result and nothing is rolled back here.
    if (!slotrows::writeSlots(library, slotrows::stOwner::list(iKey), listrows::kListSlots, placed))
        J_LOG_WARNING("SqlError: %s", qUtf8Printable(library.lastError().text()));
}

void storeColor(JDatabaseManager* pLibrary, JTarvoList* pEntry, int iColorCode)
{
    if (pEntry == nullptr || pLibrary == nullptr)
        return;
    // The colour change runs in a transaction; commit is reached only when the update succeeded.
    JTransaction transaction(pLibrary);
    if (!listrows::setListColor(*pLibrary, pEntry->getSetPrimaryKey(), iColorCode)) {
        J_LOG_WARNING("SqlError: %d %d", pLibrary->lastError().nativeErrorCode().toInt(),
            static_cast<int>(pLibrary->lastError().type()));
        return;
    }
    transaction.commit();
}

// The questions and the plan here, the copy itself by the one write of loops into pedal slots on
// the worker.
bool copyOntoMemory(QWidget* pParent, JDatabaseManager* pLibrary, qint32 iKey, JDeviceMemoryNode* pMemory,
    bool bDevicePresent)
{
    if (pMemory == nullptr || pLibrary == nullptr)
        return false;
    const QString question
        = Texts::tr("The loops now on the device are copied into a snapshot before they are "
                    "replaced; the Pedal History (View menu) brings them back. Are you sure "
                    "you want to replace the existing items in the device?");
    if (JPrompter::question(pParent, QString(), question) != QMessageBox::Yes)
        return false;
    // The list's slot rows, whose "Loop #" column gives each loop's slot number.
    const QList<QSqlRecord> rows = listrows::slotRows(*pLibrary, iKey, false);
    const QString deviceName = pMemory->deviceName();
    const int slots = pedalmodels::slotsPerMemory(deviceName);
    // Counts the loops whose number lies past the device's memory. With 200 slots per memory, a
    // loop numbered 205 counts, and one numbered 200 does not.
    const auto beyond = std::count_if(rows.cbegin(), rows.cend(),
        [slots](const QSqlRecord& row) { return row.value(QStringLiteral("Loop #")).toInt() > slots; });
    if (beyond > 0
        && JPrompter::question(pParent, QString(),
               Texts::tr("Only first %1 loops will be copied to the device. Do you want to proceed?")
                   .arg(slots))
            != QMessageBox::Yes)
        return false;
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // These checks follow the questions, and any of them ends the copy with false before anything
    // is planned or written.
    if (slots < 1 || rows.isEmpty() || facade == nullptr || !facade->isConnected() || !bDevicePresent)
        return false;

    // The payload is shared, so the progress dialog, the snapshot lookup and the summary below all
    // read the same result the worker fills.
    const auto pPayload = std::make_shared<JBgThread::stWriteToPedal>();
    JBgThread::stWriteToPedal& payload = *pPayload;
    payload.request.memory.strDeviceName = deviceName;
    payload.request.memory.strDeviceId = facade->devicePath();
    payload.request.memory.bInternal = pMemory->isInternal();
    // The items to write are built from the list's rows and the memory's slot count.
    payload.request.items = pedalwrite::listItems(rows, slots);
    payload.request.settings = writesettings::pedalSettings(
        QStringLiteral("list copy '%1'").arg(listrows::storedName(*pLibrary, iKey)), pLibrary);
    // Nothing is written before the user has seen what will happen to every slot.
    if (!writepreflight::planAndAsk(pParent, *facade, pLibrary,
            Texts::tr("the list “%1”").arg(listrows::storedName(*pLibrary, iKey)), payload.request.memory,
            payload.request.items))
        return false;
    {
        // The dialog lives only within this block; the summary below reads the payload after it is
        // gone.
        JProgressDialog dialog(JBgThread::E_COPY_TARVOLIST_TO_DEVICE, pPayload, pParent);
        // The snapshot id is read from the result when the dialog asks for it, not now, because
        // the worker sets it during the write.
        dialog.setSnapshotLookup([pPayload] { return pPayload->result.strSnapshotId; });
        dialog.showProgessDialog();
    }
    // The summary uses the name as stored in the library, not any name the entry shows.
    statusline::show(copySummary(listrows::storedName(*pLibrary, iKey), payload.result));
    return true;
}

QString copySummary(const QString& strList, const pedalwrite::stResult& result)
{
    int written = 0;
    int emptied = 0;
    int unchanged = 0;
    int notWritten = 0;
    // Every outcome other than written, emptied or unchanged counts as not written. For example 8
    // written, 2 emptied, 190 unchanged, 1 failed and a cancel give "… 8 written, 2 emptied, 190
    // unchanged, 1 not written (stopped)."
    for (const pedalwrite::stSlotResult& slot : result.slots) {
        switch (slot.eOutcome) {
        case pedalwrite::E_OUTCOME::Written:
            ++written;
            break;
        case pedalwrite::E_OUTCOME::Emptied:
            ++emptied;
            break;
        case pedalwrite::E_OUTCOME::Unchanged:
            ++unchanged;
            break;
        default:
            ++notWritten;
            break;
        }
    }
    // One line for the status bar: what the copy did, slot by slot counted.
    QString text = (result.bInternalMemory ? Texts::tr("“%1” copied onto the internal memory: %2 written, "
                                                       "%3 emptied, %4 unchanged")
                                           : Texts::tr("“%1” copied onto the memory card: %2 written, "
                                                       "%3 emptied, %4 unchanged"))
                       .arg(strList)
                       .arg(written)
                       .arg(emptied)
                       .arg(unchanged);
    // The not-written part appears only when some slot was not written.
    if (notWritten > 0)
        text += Texts::tr(", %1 not written").arg(notWritten);
    if (result.bCancelled)
        text += Texts::tr(" (stopped)");
    return text + QLatin1Char('.');
}

} // namespace listops
