#include "ui/content/ops/deleteops.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/opscontext.h"
#include "ui/history/historyjobs.h"
#include "ui/history/jpedalrestorecommand.h"
#include "ui/prompt/historylink.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtableview.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/undo/jtrashfilescommand.h"
#include "ui/widgets/jstatusline.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace deleteops {

namespace {
using opscontext::pane;
using opscontext::undoStack;

// The texts of this file, in the "deleteops" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(deleteops)
};

// The confirmation of the library and list views; -1 when not confirmed, else the choice.
int confirm(bool bSingle, const QStringList& lstChoices, bool bList = false)
{
    JPrompter::stPrompt prompt;
    prompt.eIcon = QMessageBox::Question;
    // A list slot only lets go of its loop: nothing happens to the audio file.
    if (bList)
        prompt.strText = bSingle
            ? Texts::tr("Remove this loop from the list? Its audio file stays where it is.")
            : Texts::tr("Remove the selected loops from the list? Their audio files stay "
                        "where they are.");
    else
        // One question: what the second choice does to the files is said here, not asked again.
        prompt.strText = (bSingle ? Texts::tr("Are you sure you want to delete this file?")
                                  : Texts::tr("Are you sure you want to delete selected files?"))
            + QStringLiteral("\n\n")
            + Texts::tr("From the computer, files go to the trash (or are deleted where there is no trash); "
                        "Undo brings them back.");
    prompt.lstButtons = {Texts::tr("Yes"), Texts::tr("No")};
    prompt.lstChoices = lstChoices;
    prompt.iCheckedChoice = 0;
    const JPrompter::stPromptAnswer answer = JPrompter::instance().prompt(opscontext::dialogParent(), prompt);
    if (answer.iButton != 0)
        return -1;
    return lstChoices.isEmpty() ? 0 : answer.iChoice;
}

bool ask(const QString& strText)
{
    return JPrompter::question(opscontext::dialogParent(), QString(), strText) == QMessageBox::Yes;
}

void push(QUndoCommand* pCommand)
{
    if (undoStack()) {
        undoStack()->push(pCommand);
    } else {
        // Without a stack (tests of the rows alone) the step is carried out and forgotten.
        pCommand->redo();
        delete pCommand;
    }
}

void removeRows(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eTarget)
{
    JContentViewCommand::stUndoRedoData data;
    data.eAction = JContentViewCommand::E_REMOVE_RECORDS;
    data.eSourceType = E_CONTENT_NONE;
    data.eTargetType = eTarget;
    data.lstRows = lstRecords;
    if (JDatabaseManager* pLibrary = opscontext::library())
        push(new JContentViewCommand(*pLibrary, data));
}

// What happened to the files on the disk, for the user; empty when nothing was there.
QString filesReport(const QList<JTrashFilesCommand::stFile>& lstFiles)
{
    qsizetype trashed = 0;
    qsizetype deleted = 0;
    QStringList kept;
    for (const JTrashFilesCommand::stFile& file : lstFiles) {
        switch (file.eState) {
        case JTrashFilesCommand::E_FILE_STATE::E_TRASHED:
            ++trashed;
            break;
        case JTrashFilesCommand::E_FILE_STATE::E_DELETED:
            ++deleted;
            break;
        case JTrashFilesCommand::E_FILE_STATE::E_KEPT:
            kept << QDir::toNativeSeparators(file.strPath);
            break;
        case JTrashFilesCommand::E_FILE_STATE::E_NONE:
            break;
        }
    }
    QStringList lines;
    if (trashed > 0)
        lines << (trashed == 1
                ? Texts::tr("1 file was moved to the trash. Undo puts the loop and its file back.")
                : Texts::tr("%1 files were moved to the trash. Undo puts the loops and their files back.")
                      .arg(trashed));
    if (deleted > 0)
        lines << (deleted == 1
                ? Texts::tr("1 file was deleted for good: there is no trash for its folder.")
                : Texts::tr("%1 files were deleted for good: there is no trash for their folders.")
                      .arg(deleted));
    if (!kept.isEmpty())
        lines << Texts::tr("These files could not be removed and stay where they are:") + QLatin1Char('\n')
                + kept.join(QLatin1Char('\n'));
    return lines.join(QStringLiteral("\n\n"));
}

bool deleteFromLibrary(const QList<QSqlRecord>& lstRecords)
{
    const int choice = confirm(lstRecords.size() == 1,
        {Texts::tr("Delete from library only"), Texts::tr("Delete from library and computer")});
    if (choice < 0)
        return false;
    if (choice == 0) {
        if (!lstRecords.isEmpty())
            removeRows(lstRecords, E_CONTENT_LIBRARY);
        return true;
    }
    JDatabaseManager* pLibrary = opscontext::library();
    if (lstRecords.isEmpty() || pLibrary == nullptr)
        return true;
    // The options and waveform panes let go of the files first.
    if (pane()) {
        stDeviceData none;
        Q_EMIT pane()->loopDetails(&none, false);
    }
    auto pCommand = std::make_unique<JTrashFilesCommand>(*pLibrary, lstRecords);
    QList<JTrashFilesCommand::stFile> files;
    if (undoStack()) {
        JTrashFilesCommand* pPushed = pCommand.release();
        undoStack()->push(pPushed); // runs it
        files = pPushed->files();
    } else {
        pCommand->redo();
        files = pCommand->files();
    }
    // Files in the trash are what the question said: the status bar tells it. A file deleted
    // for good or left in place is a surprise, and gets a box.
    const QString report = filesReport(files);
    const bool onlyTrashed
        = std::all_of(files.cbegin(), files.cend(), [](const JTrashFilesCommand::stFile& file) {
              return file.eState == JTrashFilesCommand::E_FILE_STATE::E_TRASHED
                  || file.eState == JTrashFilesCommand::E_FILE_STATE::E_NONE;
          });
    if (onlyTrashed)
        statusline::show(report);
    else if (!report.isEmpty())
        JPrompter::information(opscontext::dialogParent(), Texts::tr("Delete"), report);
    return true;
}

QString snapshotWords(const JBgThread::stEraseSlots& erase)
{
    if (erase.strSnapshotId.isEmpty())
        return {};
    return Texts::tr("The erased loops are kept in snapshot %1 of the Pedal History, which writes them back "
                     "to the pedal.")
        .arg(erase.strSnapshotId);
}

// Runs a put-back or an erase again behind the progress dialog, for the erase's undo step; the
// status bar names the slots it changed.
bool runSlotJob(historyjobs::stRestore& job, const QString& strDone)
{
    {
        // The worker shares a copy; the caller's record takes the results back once it has ended.
        const auto pJob = std::make_shared<historyjobs::stRestore>(std::move(job));
        {
            JProgressDialog dialog(JBgThread::E_RESTORE_SLOTS, pJob, opscontext::dialogParent());
            dialog.setSnapshotLookup([pJob] { return pJob->strSnapshotId; });
            dialog.showProgessDialog();
        }
        job = std::move(*pJob);
    }
    if (job.bFigures && pane())
        Q_EMIT pane()->memoryInfo(
            job.figures.iFreeInt, job.figures.iUsedInt, job.figures.iFreeExt, job.figures.iUsedExt);
    if (pane())
        pane()->refreshViews();
    const QStringList changed = historyjobs::changedWords(job);
    if (!changed.isEmpty())
        statusline::show(strDone.arg(changed.join(QStringLiteral(", "))));
    return std::all_of(job.results.cbegin(), job.results.cend(), [](const pedalwrite::stResult& result) {
        return result.allDone();
    }) && job.results.size() == job.requests.size();
}

// The erase as one undo step: undo writes the erased loops back from the snapshot the erase
// made, redo erases them again, both through the one write.
void pushEraseStep(const JBgThread::stEraseSlots& erase, const QList<QSqlRecord>& lstRecords)
{
    if (!undoStack() || erase.strSnapshotFolder.isEmpty() || lstRecords.isEmpty())
        return;
    historyjobs::stRestore done;
    pedalwrite::stRequest request;
    request.memory.strDeviceName = lstRecords.first().value(QStringLiteral("devicename")).toString();
    request.memory.strDeviceId = lstRecords.first().value(QStringLiteral("deviceid")).toString();
    request.memory.bInternal = erase.bInternal;
    request.settings = writesettings::pedalSettings(QStringLiteral("erase"), opscontext::library());
    pedalwrite::stResult result;
    result.bInternalMemory = erase.bInternal;
    for (const int slot : erase.lstErased) {
        request.items << pedalwrite::stItem::clear(slot);
        pedalwrite::stSlotResult emptied;
        emptied.iSlot = slot;
        emptied.eOutcome = pedalwrite::E_OUTCOME::Emptied;
        result.slots << emptied;
    }
    done.requests << request;
    done.results << result;
    done.strSnapshotId = erase.strSnapshotId;
    done.strSnapshotFolder = erase.strSnapshotFolder;
    const QString what = erase.lstErased.size() == 1
        ? Texts::tr("Erase %1").arg(SafeSlotWriter::slotWords(erase.bInternal, erase.lstErased.first()))
        : Texts::tr("Erase %1 slots").arg(erase.lstErased.size());
    historyjobs::install();
    undoStack()->push(new JPedalRestoreCommand(what, done, [](historyjobs::stRestore& job) {
        // Undo writes loops back and redo empties slots: the words follow what the job does.
        const bool erasing = std::all_of(
            job.requests.cbegin(), job.requests.cend(), [](const pedalwrite::stRequest& queued) {
                return std::all_of(
                    queued.items.cbegin(), queued.items.cend(), [](const pedalwrite::stItem& item) {
                        return item.eKind == pedalwrite::stItem::E_KIND::Clear;
                    });
            });
        return runSlotJob(
            job, erasing ? Texts::tr("Erased again: %1.") : Texts::tr("Put back on the pedal: %1."));
    }));
}

bool deleteFromPedal(JTableView* pView, const QList<QSqlRecord>& lstRecords)
{
    if (!ask(Texts::tr("Each loop is copied into a snapshot before its slot is erased; "
                       "the Pedal History (View menu) brings it back. Do you want to proceed?")))
        return false;
    const auto pErase = std::make_shared<JBgThread::stEraseSlots>();
    JBgThread::stEraseSlots& erase = *pErase;
    erase.bInternal = pView->contentType() == E_CONTENT_INTERNAL;
    for (const QSqlRecord& record : lstRecords)
        erase.lstSlots << record.value(QStringLiteral("Loop #")).toInt();
    if (erase.lstSlots.isEmpty())
        return true;
    {
        JProgressDialog dialog(JBgThread::E_ERASE_SLOTS, pErase, opscontext::dialogParent());
        dialog.showProgessDialog();
    }
    // Only the slots that are empty on the pedal now are emptied in the library.
    if (JDatabaseManager* pLibrary = opscontext::library()) {
        JTransaction transaction(pLibrary);
        for (const QSqlRecord& record : lstRecords) {
            if (!erase.lstErased.contains(record.value(QStringLiteral("Loop #")).toInt()))
                continue;
            if (!looprows::update(*pLibrary, looprows::emptiedSlot(record),
                    looprows::wherePedalRow(
                        record.value(QStringLiteral("id")), record.value(QStringLiteral("deviceid")))))
                J_LOG_WARNING("Sql Error: %s", qUtf8Printable(pLibrary->lastError().text()));
        }
        transaction.commit();
    }
    if (erase.bFigures && pane())
        Q_EMIT pane()->memoryInfo(erase.iFreeInt, erase.iUsedInt, erase.iFreeExt, erase.iUsedExt);
    // An undo right after the erase takes the erase back, never an older step of another slot.
    if (!erase.lstErased.isEmpty())
        pushEraseStep(erase, lstRecords);

    // A failure has been shown by the progress dialog; what was erased is still worth knowing.
    if (!erase.lstErased.isEmpty()) {
        QString done = erase.lstErased.size() == 1
            ? Texts::tr("%1 was erased.")
                  .arg(SafeSlotWriter::slotWords(erase.bInternal, erase.lstErased.first()))
            : Texts::tr("%1 slots were erased.").arg(erase.lstErased.size());
        done[0] = done[0].toUpper();
        const QString kept = snapshotWords(erase);
        historylink::inform(opscontext::dialogParent(), Texts::tr("Delete"),
            kept.isEmpty() ? done : done + QLatin1Char(' ') + kept, erase.strSnapshotId);
    }
    return true;
}

// On the worker: each slot is snapshotted and erased through the safe slot write, which keeps
// the change between the two loop-update commands.
void eraseSlots(JBgThread& worker, JBgThread::stEraseSlots& erase, JBgThread::stOutcome& outcome)
{
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    if (facade == nullptr || !facade->isConnected()) {
        outcome.strText = Texts::tr("The pedal is not connected.");
        return;
    }
    QStringList errors;
    {
        SnapshotStore store = writesettings::snapshotStore(QStringLiteral("erase"));
        SafeSlotWriter writer(*facade, store, writesettings::verifyMode());
        const quint64 generation = facade->connectionGeneration();
        for (const int slot : std::as_const(erase.lstSlots)) {
            if (worker.isCancelRequested()) {
                errors << Texts::tr("Cancelled before %1.")
                              .arg(SafeSlotWriter::slotWords(erase.bInternal, slot));
                break;
            }
            if (facade->connectionGeneration() != generation || !facade->isConnected()) {
                errors << Texts::tr("The pedal went away before %1 was erased.")
                              .arg(SafeSlotWriter::slotWords(erase.bInternal, slot));
                break;
            }
            bool filled = false;
            qint64 bytes = 0;
            QString error;
            if (!writer.slotBytes(erase.bInternal, slot, filled, bytes, error)) {
                errors << error;
                continue;
            }
            // Already empty on the pedal: only its row is left to empty.
            if (!filled || writer.eraseSlot(erase.bInternal, slot, error))
                erase.lstErased << slot;
            else
                errors << error;
        }
        erase.strSnapshotId = store.currentId();
        erase.strSnapshotFolder = store.currentFolder();
    }
    erase.bFigures = facade->readMemoryInfo(erase.iFreeInt, erase.iUsedInt, erase.iFreeExt, erase.iUsedExt);
    outcome.bData = errors.isEmpty();
    outcome.strText = errors.join(QLatin1Char('\n'));
}
} // namespace

void install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack)
{
    opscontext::install(pPane, pUndoStack);
    JBgThread::setOperation(JBgThread::E_ERASE_SLOTS, JBgThread::typed(&eraseSlots));
    if (pToolbar != nullptr)
        pPane->registerActionHandler(
            pToolbar->getAction(JToolbar::E_ACTION_DELETE), [pPane]() { onDelete(pPane->activeView()); });
}

bool onDelete(JTableView* pView)
{
    J_TRACE();
    auto* pModel = pView != nullptr ? qobject_cast<JSqlTableModel*>(pView->model()) : nullptr;
    if (pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    QList<QSqlRecord> records;
    for (const QModelIndex& index : pView->selectedRowsSorted())
        records << pModel->record(index.row());

    bool done = false;
    switch (pView->contentType()) {
    case E_CONTENT_LIBRARY:
        done = deleteFromLibrary(records);
        break;
    case E_CONTENT_LIST:
        done = confirm(records.size() == 1, {}, true) == 0;
        if (done && !records.isEmpty())
            removeRows(records, E_CONTENT_LIST);
        break;
    case E_CONTENT_INTERNAL:
    case E_CONTENT_EXTERNAL:
        done = deleteFromPedal(pView, records);
        break;
    case E_CONTENT_NONE:
        break;
    }
    if (done && pane()) {
        pane()->refreshViews();
        pane()->onSelectionChanged(pView);
        pane()->onEditMenuAboutToShow();
    }
    return done;
}

void removeMissing(const QSqlRecord& record, bool bListRow)
{
    removeRows({record}, bListRow ? E_CONTENT_LIST : E_CONTENT_LIBRARY);
}

} // namespace deleteops
