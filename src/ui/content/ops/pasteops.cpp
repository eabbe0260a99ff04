/*
 * Sends copy, cut, paste and drop of loop rows to one of three targets, chosen by the destination
 * view's content type. Library rows and list slots change through an undoable JContentViewCommand
 * pushed on the installed stack. Pedal memories are written by the worker behind a progress
 * dialog. install() wires drops through queued connections and the toolbar actions to the
 * clipboard. Paste clears the clipboard after a completed cut. A cut into a pedal removes the
 * sources that arrived in a separate undo step, while drops always copy.
 */
#include "ui/content/ops/pasteops.h"

#include "core/logging.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/listrows.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/content/ops/opscontext.h"
#include "ui/content/ops/writepreflight.h"
#include "ui/prompt/jprompter.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/tables/jtableview.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/worker/jprogressdialog.h"
#include "ui/worker/writesettings.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <algorithm>

namespace pasteops {

namespace {
using opscontext::pane;
using opscontext::undoStack;

// The texts of this file, in the "pasteops" context of the translations.
struct Texts {
    // Gives Texts::tr the "pasteops" translation context.
    Q_DECLARE_TR_FUNCTIONS(pasteops)
};

bool ask(const QString& strText)
{
    // Only Yes counts; any other answer, including closing the box, is a no.
    return JPrompter::question(opscontext::dialogParent(), QString(), strText) == QMessageBox::Yes;
}

bool isPedal(E_CONTENTTYPE eType)
{
    // Internal and external memories are the two pedal content types.
    return eType == E_CONTENT_INTERNAL || eType == E_CONTENT_EXTERNAL;
}

bool holdsLoop(const QSqlRecord& row)
{
    // A slot holds a loop only when its isvalid column reads exactly "true".
    return row.value(QStringLiteral("isvalid")).toString() == QLatin1StringView("true");
}

void push(const JContentViewCommand::stUndoRedoData& data)
{
    JDatabaseManager* pLibrary = opscontext::library();
    // With no stack or no library, the change is logged and dropped, and nothing is applied.
    if (undoStack() == nullptr || pLibrary == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    // The stack takes ownership of the command, and QUndoStack::push runs its redo at once.
    undoStack()->push(new JContentViewCommand(*pLibrary, data));
}

void refresh()
{
    if (JContentView* pPane = pane())
        pPane->refreshViews();
}

// A copy of a loop as a new library row.
QSqlRecord asLibraryRow(QSqlRecord record)
{
    // A null id makes the row insert as new, and the slot columns are nulled so it belongs to no
    // list or pedal.
    record.setNull(QStringLiteral("id"));
    record.setValue(QStringLiteral("isvalid"), QStringLiteral("false"));
    record.setValue(QStringLiteral("inlibrary"), QStringLiteral("true"));
    for (const char* column : {"tarvolistid", "deviceid", "devicename", "storagepath", "Loop #"})
        record.setNull(QString::fromLatin1(column));
    return record;
}

// A copy of a loop filling the list slot `target`.
QSqlRecord asListSlot(QSqlRecord record, const QSqlRecord& target)
{
    // Taking the target's id, list and slot number makes the copy overwrite that slot row in
    // place.
    record.setValue(QStringLiteral("id"), target.value(QStringLiteral("id")));
    record.setValue(QStringLiteral("isvalid"), QStringLiteral("true"));
    record.setValue(QStringLiteral("inlibrary"), QStringLiteral("false"));
    record.setValue(QStringLiteral("tarvolistid"), target.value(QStringLiteral("tarvolistid")));
    record.setValue(QStringLiteral("Loop #"), target.value(QStringLiteral("Loop #")));
    for (const char* column : {"deviceid", "devicename", "storagepath"})
        record.setNull(QString::fromLatin1(column));
    return record;
}

// Whether a slot row from `iRow` to iRow + n - 1 that exists holds a loop.
bool rangeHoldsLoop(JSqlTableModel* pModel, int iRow, qsizetype iCount)
{
    // Rows past the model's end count as empty. With 8 rows, iRow 6 and a count of 4, only rows 6
    // and 7 are checked.
    for (int r = iRow; r < iRow + iCount && r < pModel->rowCount(); ++r) {
        if (holdsLoop(pModel->record(r)))
            return true;
    }
    return false;
}

QString overwriteQuestion()
{
    return Texts::tr("Do you want to overwrite the current contents?");
}

QString lastSlotQuestion()
{
    return Texts::tr(
        "Only the loops that do not exceed the last slot will be copied. Do you want to proceed?");
}

// A paste or drop below the last row addresses no slot: the user is told instead.
bool refuseWithoutRow(int iRow)
{
    // A negative row, such as rowAt's -1 below the last row, addresses no slot.
    if (iRow >= 0)
        return false;
    JPrompter::information(opscontext::dialogParent(), QString(),
        Texts::tr("Choose the slot to paste at: click a slot row first, then paste or drop onto it."));
    return true;
}

JSqlTableModel* modelOf(QWidget* pView)
{
    // Null for a widget that is not a JTableView, or for a model that is not a JSqlTableModel.
    auto* pTable = qobject_cast<JTableView*>(pView);
    return pTable == nullptr ? nullptr : qobject_cast<JSqlTableModel*>(pTable->model());
}

void intoLibrary(const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource, bool bCut)
{
    JContentViewCommand::stUndoRedoData data;
    // A cut becomes a move that carries the original records as sources; a copy carries none.
    data.eAction = bCut ? JContentViewCommand::E_MOVE_RECORDS : JContentViewCommand::E_COPY_RECORDS;
    if (bCut)
        data.lstSources = lstRecords;
    for (const QSqlRecord& record : lstRecords)
        data.lstRows << asLibraryRow(record);
    data.eSourceType = eSource;
    data.eTargetType = E_CONTENT_LIBRARY;
    push(data);
}

void intoList(JSqlTableModel* pModel, const QList<QSqlRecord>& lstRecords, E_CONTENTTYPE eSource, int iRow,
    bool bCut, int iLastRow)
{
    // Each question is asked only when its condition holds. Declining either one returns before
    // anything is pushed.
    if (rangeHoldsLoop(pModel, iRow, lstRecords.size()) && !ask(overwriteQuestion()))
        return;
    // Example: iRow 14, three records and iLastRow 15 give 17 > 16, so the user is asked, and only
    // slots 14 and 15 are filled.
    if (iRow + lstRecords.size() > iLastRow + 1 && !ask(lastSlotQuestion()))
        return;
    JContentViewCommand::stUndoRedoData data;
    data.eAction = bCut ? JContentViewCommand::E_MOVE_RECORDS : JContentViewCommand::E_COPY_RECORDS;
    data.eSourceType = eSource;
    data.eTargetType = E_CONTENT_LIST;
    // The three lists grow together in record order. Records past iLastRow are dropped, so the
    // lists stay the same length.
    for (int i = 0; i < lstRecords.size() && iRow + i <= iLastRow; ++i) {
        const QSqlRecord target = pModel->record(iRow + i);
        if (bCut)
            data.lstSources << lstRecords.at(i);
        // The slot's current contents are what undo puts back.
        data.lstPrevious << target;
        data.lstRows << asListSlot(lstRecords.at(i), target);
    }
    push(data);
}

// Writes the loops into the memory's slots from `iRow` on, in one worker run through the one
// write of loops into pedal slots. Returns the records that arrived. The three questions and,
// for more than one loop, the plan come first.
QList<QSqlRecord> intoMemory(
    JTableView* pView, JSqlTableModel* pModel, const QList<QSqlRecord>& lstRecords, int iRow)
{
    // This question is always asked; the overwrite and last-slot questions follow only when they
    // apply.
    if (!ask(Texts::tr("A slot's loop is copied into a snapshot before it is replaced; "
                       "the Pedal History (View menu) brings it back. Do you want to proceed?")))
        return {};
    if (rangeHoldsLoop(pModel, iRow, lstRecords.size()) && !ask(overwriteQuestion()))
        return {};
    // Here the limit is the model's row count, not a fixed last slot.
    if (pModel->rowCount() < iRow + lstRecords.size() && !ask(lastSlotQuestion()))
        return {};
    JDeviceInterface* facade = JDeviceInterface::GetInstance();
    // Without a connected device, the function returns nothing and says nothing.
    if (facade == nullptr || !facade->isConnected())
        return {};

    // The payload is shared with the worker and the dialog. The reference lets the results be read
    // after the dialog's block ends.
    const auto pPayload = std::make_shared<JBgThread::stWriteToPedal>();
    const JBgThread::stWriteToPedal& payload = *pPayload;
    pedalwrite::stRequest& request = pPayload->request;
    request.memory.strDeviceName = pView->deviceName();
    request.memory.bInternal = pView->contentType() == E_CONTENT_INTERNAL;
    request.settings = writesettings::pedalSettings(QStringLiteral("paste"), opscontext::library());
    QList<QSqlRecord> sources; // by item
    for (int i = 0; i < lstRecords.size() && iRow + i < pModel->rowCount(); ++i) {
        const QSqlRecord target = pModel->record(iRow + i);
        // Set for each slot, so the request carries the device id of the last target row.
        request.memory.strDeviceId = target.value(QStringLiteral("deviceid")).toString();
        request.items << pedalwrite::stItem::loop(
            target.value(QStringLiteral("Loop #")).toInt(), lstRecords.at(i));
        // Sources are kept in item order, so result.slots at i matches sources at i below.
        sources << lstRecords.at(i);
    }
    // The plan is shown only for more than one item; a single loop goes straight to the write.
    if (request.items.size() > 1
        && !writepreflight::planAndAsk(opscontext::dialogParent(), *facade, opscontext::library(),
            Texts::tr("%1 loops").arg(request.items.size()), request.memory, request.items))
        return {};
    {
        // The block ends the dialog before the results are read.
        JProgressDialog dialog(JBgThread::E_SAVE_TO_DEVICE, pPayload, pView);
        // The lambda keeps the payload alive and reads the snapshot id as it stands whenever it is
        // asked.
        dialog.setSnapshotLookup([pPayload] { return pPayload->result.strSnapshotId; });
        dialog.showProgessDialog();
    }
    // Views are refreshed whether or not the write succeeded.
    refresh();
    QList<QSqlRecord> written;
    for (qsizetype i = 0; i < payload.result.slots.size() && i < sources.size(); ++i) {
        const pedalwrite::E_OUTCOME outcome = payload.result.slots.at(i).eOutcome;
        // Written and Unchanged both count as arrived; any other outcome leaves that source out.
        if (outcome == pedalwrite::E_OUTCOME::Written || outcome == pedalwrite::E_OUTCOME::Unchanged)
            written << sources.at(i);
    }
    return written;
}
} // namespace

void install(JContentView* pPane, JToolbar* pToolbar, QUndoStack* pUndoStack)
{
    opscontext::install(pPane, pUndoStack);
    // Either view may be null. Queued connections run the drop handler from the event loop, not
    // inside the view's own drop handling.
    for (JTableView* pView : {pPane->firstView(), pPane->secondView()}) {
        if (pView != nullptr)
            QObject::connect(pView,
                qOverload<QPoint, QList<QSqlRecord>, QWidget*, QWidget*>(&JTableView::recordsDropped), pPane,
                &onRecordsDropped, Qt::QueuedConnection);
    }
    // Without a toolbar, only drops are wired.
    if (pToolbar == nullptr)
        return;
    // The handlers belong to the pane: they never outlive it.
    pPane->registerActionHandler(pToolbar->getAction(JToolbar::E_ACTION_COPY), [pPane]() {
        // The clipboard calls copy back with the active view; the edit menu's state is then
        // refreshed.
        JLoopClipboard::instance()->copy(&copy, pPane->activeView());
        pPane->onEditMenuAboutToShow();
    });
    pPane->registerActionHandler(pToolbar->getAction(JToolbar::E_ACTION_CUT), [pPane]() {
        JLoopClipboard::instance()->cut(&copy, pPane->activeView());
        pPane->onEditMenuAboutToShow();
    });
    pPane->registerActionHandler(pToolbar->getAction(JToolbar::E_ACTION_PASTE),
        [pPane]() { JLoopClipboard::instance()->paste(&paste, pPane->activeView(), pPane->currentRow()); });
}

bool copy(QList<QSqlRecord>& lstRecords, QWidget* pView)
{
    J_TRACE();
    auto* pTable = qobject_cast<JTableView*>(pView);
    JSqlTableModel* pModel = modelOf(pView);
    if (pTable == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    // The caller's list is cleared first, so an empty selection yields an empty list and still
    // returns true.
    lstRecords.clear();
    for (const QModelIndex& index : pTable->selectedRowsSorted())
        lstRecords << pModel->record(index.row());
    return true;
}

bool paste(QList<QSqlRecord> lstRecords, E_CONTENTTYPE eSource, QWidget* pView, int iRow)
{
    J_TRACE();
    auto* pTable = qobject_cast<JTableView*>(pView);
    JSqlTableModel* pModel = modelOf(pView);
    if (pTable == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return false;
    }
    JLoopClipboard* clipboard = JLoopClipboard::instance();
    // Whether this is a cut comes from the clipboard's mode, not from the caller.
    const bool cut = clipboard->clipMode() == JLoopClipboard::E_CUT;
    const E_CONTENTTYPE target = pTable->contentType();
    if (target == E_CONTENT_LIBRARY) {
        intoLibrary(lstRecords, eSource, cut);
        // A library paste clears the clipboard after a cut without checking whether a step was
        // pushed.
        if (cut)
            clipboard->clear();
        return true;
    }
    // A refused paste still returns true, and the clipboard keeps its contents.
    if (refuseWithoutRow(iRow))
        return true;
    if (target == E_CONTENT_LIST) {
        // Comparing the stack index before and after shows whether intoList pushed a step, since
        // the user may decline. Only then is a cut cleared: index 4 before and 5 after clears it.
        const int before = undoStack() == nullptr ? 0 : undoStack()->index();
        // Paste limits a list to listrows::kListSlots - 1, while a drop uses the model's last row.
        intoList(pModel, lstRecords, eSource, iRow, cut, listrows::kListSlots - 1);
        if (cut && undoStack() != nullptr && undoStack()->index() != before)
            clipboard->clear();
        return true;
    }
    // Any other content type ignores the paste.
    if (!isPedal(target))
        return true;
    const QList<QSqlRecord> written = intoMemory(pTable, pModel, lstRecords, iRow);
    // A cut from a pedal memory removes nothing; only library and list sources are removed.
    if (cut && (eSource == E_CONTENT_LIBRARY || eSource == E_CONTENT_LIST)) {
        // The sources of the loops that arrived go, in an undo step of their own; the pedal
        // keeps what was written.
        if (!written.isEmpty()) {
            JContentViewCommand::stUndoRedoData data;
            data.eAction = JContentViewCommand::E_REMOVE_RECORDS;
            data.eSourceType = eSource;
            // The removal acts on the type the loops came from.
            data.eTargetType = eSource == E_CONTENT_LIBRARY ? E_CONTENT_LIBRARY : E_CONTENT_LIST;
            // written holds the original source records, so the removal targets the rows that were
            // cut.
            data.lstRows = written;
            push(data);
            clipboard->clear();
        }
    }
    // Refreshes again so the removal shows.
    refresh();
    return true;
}

void onRecordsDropped(QPoint droppedAt, QList<QSqlRecord> lstRecords, QWidget* pSource, QWidget* pDestination)
{
    J_TRACE();
    auto* pTarget = qobject_cast<JTableView*>(pDestination);
    auto* pFrom = qobject_cast<JTableView*>(pSource);
    JSqlTableModel* pModel = modelOf(pDestination);
    if (lstRecords.isEmpty() || pTarget == nullptr || pFrom == nullptr || pModel == nullptr) {
        J_LOG_WARNING("Found null pointer");
        return;
    }
    const int row = pTarget->rowAt(droppedAt.y());
    const E_CONTENTTYPE target = pTarget->contentType();
    if (target == E_CONTENT_LIBRARY) {
        // A drop into the library always copies; bCut is false, so the source stays.
        intoLibrary(lstRecords, pFrom->contentType(), false);
        return;
    }
    if (refuseWithoutRow(row))
        return;
    if (target == E_CONTENT_LIST) {
        // Here the last slot is the model's last row, and a drop never moves its sources.
        intoList(pModel, lstRecords, pFrom->contentType(), row, false, pModel->rowCount() - 1);
    } else if (isPedal(target)) {
        // The written records are ignored, so a drop onto a pedal leaves its sources in place.
        intoMemory(pTarget, pModel, lstRecords, row);
        refresh();
    }
}

} // namespace pasteops
